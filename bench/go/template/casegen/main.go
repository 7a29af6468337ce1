// Command casegen completes conformance cases with the reference engine.
//
// Input (stdin): one JSON object per line with "name", "template" and
// "data" (any JSON value). Output (stdout): the same objects with "status"
// (0 success, 3 parse error, 4 execution error), "output" (what the
// engine wrote) and for a failure "error" (its text and a newline, as
// tmplrun writes it to stderr), as tmplrun reports them. The functions are
// tmplrun's.
package main

import (
	"bufio"
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"html/template"
	"os"
)

func funcs() template.FuncMap {
	return template.FuncMap{
		"safeHTML":     func(s string) template.HTML { return template.HTML(s) },
		"safeHTMLAttr": func(s string) template.HTMLAttr { return template.HTMLAttr(s) },
		"safeJS":       func(s string) template.JS { return template.JS(s) },
		"safeJSStr":    func(s string) template.JSStr { return template.JSStr(s) },
		"safeCSS":      func(s string) template.CSS { return template.CSS(s) },
		"safeURL":      func(s string) template.URL { return template.URL(s) },
		"safeSrcset":   func(s string) template.Srcset { return template.Srcset(s) },
		"fail":         func(s string) (string, error) { return "", errors.New(s) },
		"int":          func(f float64) int { return int(f) },
	}
}

type input struct {
	Name     string          `json:"name"`
	Template string          `json:"template"`
	Data     json.RawMessage `json:"data"`
}

type output struct {
	Name     string          `json:"name"`
	Template string          `json:"template"`
	Data     json.RawMessage `json:"data"`
	Status   int             `json:"status"`
	Output   string          `json:"output"`
	Error    string          `json:"error,omitempty"`
}

func run(in input) (int, string, string) {
	var data any
	raw := in.Data
	if len(raw) == 0 {
		raw = []byte("null")
	}
	if err := json.Unmarshal(raw, &data); err != nil {
		fmt.Fprintln(os.Stderr, in.Name, "bad data:", err)
		os.Exit(1)
	}
	t, err := template.New("case").Funcs(funcs()).Parse(in.Template)
	if err != nil {
		return 3, "", err.Error() + "\n"
	}
	var buf bytes.Buffer
	if err := t.Execute(&buf, data); err != nil {
		return 4, buf.String(), err.Error() + "\n"
	}
	return 0, buf.String(), ""
}

func main() {
	sc := bufio.NewScanner(os.Stdin)
	sc.Buffer(make([]byte, 1<<20), 1<<26)
	enc := json.NewEncoder(os.Stdout)
	enc.SetEscapeHTML(false)
	for sc.Scan() {
		line := bytes.TrimSpace(sc.Bytes())
		if len(line) == 0 {
			continue
		}
		var in input
		if err := json.Unmarshal(line, &in); err != nil {
			fmt.Fprintln(os.Stderr, "bad line:", err)
			os.Exit(1)
		}
		status, out, errText := run(in)
		if len(in.Data) == 0 {
			in.Data = []byte("null")
		}
		enc.Encode(output{in.Name, in.Template, in.Data, status, out, errText})
	}
}
