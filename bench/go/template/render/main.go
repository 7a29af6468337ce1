// Command render times the reference engine on the page of
// bench/template_bench.cc (same template, same rows) and prints, per size,
// the time per row and the output throughput.
//
// Usage: go run ./render [-min 2s] [-dump ROWS]
package main

import (
	"flag"
	"fmt"
	"html/template"
	"os"
	"strconv"
	"time"
)

type Row struct {
	ID, Name, Email, URL, Note, City string
	Date                             time.Time
}

type Table struct {
	Title string
	Rows  []Row
}

const page = `<!DOCTYPE html>
<html><head><title>{{.Title}}</title>
<script>var cfg = {title: {{.Title}}, rows: {{len .Rows}}};</script></head>
<body><h1>{{.Title}}</h1>
<table>
{{range $i, $r := .Rows}}<tr id="row-{{$i}}" class="{{if .Note}}noted{{else}}plain{{end}}">
<td><a href="/patients/{{.ID}}?name={{.Name}}">{{.Name}}</a></td>
<td title="{{.Email}}">{{.Email}}</td><td><a href="{{.URL}}">site</a></td>
<td>{{.Note}}</td><td>{{.City}}</td><td>{{.Date.Format "02-01-2006"}}</td>
<td><button onclick="show({{.ID}}, {{.City}})">open</button></td></tr>
{{end}}</table></body></html>
`

func makeTable(n int) Table {
	t := Table{Title: "Patients & <visits>"}
	for i := 0; i < n; i++ {
		k := strconv.Itoa(i)
		x := "c"
		if i%7 == 0 {
			x = "a b"
		}
		note := ""
		if i%3 == 0 {
			note = "Allergie: penicilline <ernstig>"
		}
		city := "Utrecht"
		if i%2 == 0 {
			city = "'s-Hertogenbosch"
		}
		t.Rows = append(t.Rows, Row{
			ID: "P" + k, Name: "Jansen-" + k + ` "de" Vries`, Email: "user" + k + "@example.nl",
			URL:  "https://example.nl/p?id=" + k + "&x=" + x,
			Note: note, City: city,
			Date: time.Date(2020+i%5, time.Month(1+i%12), 1+i%28, 0, 0, 0, 0, time.UTC),
		})
	}
	return t
}

type counter struct{ n int }

func (c *counter) Write(p []byte) (int, error) { c.n += len(p); return len(p), nil }

func main() {
	min := flag.Duration("min", 2*time.Second, "minimum measuring time per size")
	dump := flag.Int("dump", 0, "write the page for this many rows to stdout and stop")
	flag.Parse()
	t := template.Must(template.New("page").Parse(page))
	if *dump > 0 {
		if err := t.Execute(os.Stdout, makeTable(*dump)); err != nil {
			panic(err)
		}
		return
	}
	for _, n := range []int{1000, 10000, 100000} {
		data := makeTable(n)
		var c counter
		if err := t.Execute(&c, data); err != nil { // warm up and escape
			panic(err)
		}
		iters := 0
		start := time.Now()
		for time.Since(start) < *min {
			c.n = 0
			if err := t.Execute(&c, data); err != nil {
				panic(err)
			}
			iters++
		}
		el := time.Since(start)
		perRow := float64(el.Nanoseconds()) / float64(iters*n)
		mbs := float64(c.n*iters) / el.Seconds() / 1e6
		fmt.Printf("rows=%d ns_per_row=%.0f bytes_per_row=%.1f MB/s=%.1f\n", n, perRow, float64(c.n)/float64(n), mbs)
	}
}
