// Command goref renders a template on a Document given as JSON, with the
// reference HTML template engine, to make expected pages for the end-to-end
// tests of the C++ program.
//
// Usage: goref TEMPLATE DOCUMENT.json
//
// DOCUMENT.json is the Document as transcarta prints it with dump.tmpl: its
// JSON form, with each medication entry as {"leaf": entry, "_fold": [...]}
// so that the fold lists, which the JSON form leaves out, come along, and
// with "MedicationMap" as each name and its entry's JSON form (see
// linkMedicationMap). Dates keep their methods, the nine
// template functions behave as the program's, and the page goes to stdout.
// Exit status: 0 success, 3 parse error, 4 execution error, 2 usage.
package main

import (
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"html/template"
	"os"
	"strings"
	"time"

	"goref/parse"
)

type EdiDate struct {
	Date   string `json:"date"`
	Format string `json:"format"`
}

var errUnknownDateFormat = errors.New("Unknown date format")

func (d EdiDate) Time() (time.Time, error) {
	layout := map[string]string{
		"HHMMSS":         "150405",
		"CCYYMMDD":       "20060102",
		"Secondes":       "000005",
		"CCYYMMDDHHMM":   "200601021504",
		"CCYYMMDDHHMMSS": "20060102150405",
	}[d.Format]
	if layout == "" {
		return time.Time{}, errUnknownDateFormat
	}
	return time.Parse(layout, d.Date)
}

func (d EdiDate) FormatAs(as string) string {
	if d.Format == "" {
		return d.Date
	}
	t, err := d.Time()
	if err != nil {
		fmt.Fprintf(os.Stderr, "EdiDate: Invalid date %v for format %v: %v\n", d.Date, d.Format, err)
		return d.Date
	}
	return t.Format(as)
}

func (d EdiDate) String() string { return d.FormatAs("2006-01-02") }

type Practitioner struct {
	Anchor    string `json:"anchor"`
	Name      string `json:"name"`
	FuncType  string `json:"func_type"`
	Function  string `json:"function"`
	Address   string `json:"address"`
	Telephone string `json:"telephone"`
	Fax       string `json:"fax"`
	Mobile    string `json:"mobile"`
	AGB       string `json:"agb"`
}

func (p Practitioner) String() string { return p.Name }

type PatientName struct {
	Firstname, Lastname, Spousename, Title, Initials string
}

type Address struct {
	Street, Housenumber, Postcode, City string
}

type KeyValue struct {
	Key   string `json:"Key"`
	Value string `json:"Value"`
}

type Patient struct {
	ID                string      `json:"id"`
	Name              string      `json:"name"`
	StructuredName    PatientName `json:"structured_name"`
	Address           string      `json:"address"`
	StructuredAddress Address     `json:"structured_address"`
	Birthdate         EdiDate     `json:"birthdate"`
	Gender            string      `json:"gender"`
	BSN               string      `json:"bsn"`
	OtherFields       []KeyValue  `json:"other_fields"`
	Memos             []string    `json:"memos"`
}

func (p Patient) String() string {
	return fmt.Sprintf("name=%v birthdate=%v gender=%v", p.Name, p.Birthdate, p.Gender)
}

type MedicalGroup struct {
	Anchor       string
	SortPriority int
	Date         EdiDate
	EndDate      EdiDate
	Type         string
	Title        string
	Description  string
	ICPC         string
}

type MedicalGroups []MedicalGroup

type JournalLine struct {
	Kind       string `json:"kind"`
	SOEP       string `json:"soep"`
	Text       string `json:"text"`
	Episode    string `json:"episode"`
	Medication bool   `json:"medication"`
}

type Measurement struct {
	Kind           string `json:"kind"`
	Identification string `json:"identification"`
	Result         string `json:"result"`
	Description    string `json:"description"`
	Episode        string `json:"episode"`
}

type JournalEntry struct {
	Author     string
	AuthorName string
	Kind       string
	Date       EdiDate
	Lines      []JournalLine
	Results    []Measurement
}

type JournalEntries []JournalEntry

type MedicationPrescriptionLeaf struct {
	StartDate    EdiDate `json:"start_date"`
	EndDate      EdiDate `json:"end_date"`
	Recipe       string  `json:"recipe"`
	Instructions string  `json:"instructions"`
	Quantity     string  `json:"quantity"`
	Chronic      bool    `json:"chronic"`
	Continuous   bool    `json:"continuous"`
	Prescriber   string  `json:"prescriber"`
	Guarded      bool    `json:"guarded"`
	Magistral    bool    `json:"magistral"`
	MagOms       string  `json:"mag_oms"`
	Knmp         string  `json:"knmp"`
	Hpk          string  `json:"hpk"`
	Gpk          string  `json:"gpk"`
	Atc          string  `json:"atc"`
	Prk          string  `json:"prk"`
	HPKoms       string  `json:"hpk_oms"`
	GPKoms       string  `json:"gpk_oms"`
	ATComs       string  `json:"atc_oms"`
	PRKoms       string  `json:"prk_oms"`
}

type MedicationPrescription struct {
	MedicationPrescriptionLeaf
	Fold MedicationPrescriptions `json:"-"`
}

func (m *MedicationPrescription) UnmarshalJSON(b []byte) error {
	var f struct {
		Leaf MedicationPrescriptionLeaf `json:"leaf"`
		Fold MedicationPrescriptions    `json:"_fold"`
	}
	if err := json.Unmarshal(b, &f); err != nil {
		return err
	}
	m.MedicationPrescriptionLeaf = f.Leaf
	m.Fold = f.Fold
	return nil
}

func (m MedicationPrescription) String() string {
	return fmt.Sprintf("start=%v end=%v recipe=%v instr=%v qty=%v chronic=%v",
		m.StartDate, m.EndDate, m.Recipe, m.Instructions, m.Quantity, m.Chronic)
}

type MedicationPrescriptions []*MedicationPrescription

type Document struct {
	parser        *parse.Parser
	Encoding      string
	HIS           string
	Created       time.Time
	GP            Practitioner
	Pharmacy      Practitioner
	Practitioners []Practitioner
	Patient       Patient
	Memo          string
	EpisodeActive map[string]bool
	Episodes      MedicalGroups
	Indicators    MedicalGroups
	Medication    MedicationPrescriptions
	MedicationMap map[string]*MedicationPrescription `json:"-"`
	Journal       JournalEntries
	Extra         map[string]interface{}
	Sender        Practitioner
	Recipient     Practitioner
}

// The sortable lists' operations, in the orders the program sorts by.
func (l MedicalGroups) Len() int      { return len(l) }
func (l MedicalGroups) Swap(i, j int) { l[i], l[j] = l[j], l[i] }
func (l MedicalGroups) Less(i, j int) bool {
	if l[i].SortPriority != l[j].SortPriority {
		return l[i].SortPriority > l[j].SortPriority
	}
	return l[i].Date.String() > l[j].Date.String()
}

func (l JournalEntries) Len() int           { return len(l) }
func (l JournalEntries) Swap(i, j int)      { l[i], l[j] = l[j], l[i] }
func (l JournalEntries) Less(i, j int) bool { return l[i].Date.String() > l[j].Date.String() }

func (l MedicationPrescriptions) Len() int      { return len(l) }
func (l MedicationPrescriptions) Swap(i, j int) { l[i], l[j] = l[j], l[i] }
func (l MedicationPrescriptions) Less(i, j int) bool {
	a, b := l[i].StartDate.String(), l[j].StartDate.String()
	if a != b {
		return a > b
	}
	return l[i].EndDate.String() > l[j].EndDate.String()
}

func (d Document) GetPractitionerName(s string) string {
	if d.GP.Anchor == s {
		return d.GP.Name
	}
	if d.Pharmacy.Anchor == s {
		return d.Pharmacy.Name
	}
	for _, p := range d.Practitioners {
		if p.Anchor == s {
			return p.Name
		}
	}
	return s
}

// linkMedicationMap fills doc.MedicationMap from the document's
// "MedicationMap" member (null, or each name with its entry's JSON form):
// every name points at the Medication entry of that form, as in the program,
// where the map refers to the list's own entries.
func linkMedicationMap(doc *Document, raw []byte) error {
	var f struct {
		MedicationMap map[string]json.RawMessage
	}
	if err := json.Unmarshal(raw, &f); err != nil {
		return err
	}
	if f.MedicationMap == nil {
		return nil
	}
	doc.MedicationMap = map[string]*MedicationPrescription{}
	for name, form := range f.MedicationMap {
		var found *MedicationPrescription
		for _, m := range doc.Medication {
			b, err := json.Marshal(m)
			if err != nil {
				return err
			}
			if bytes.Equal(b, form) {
				found = m
				break
			}
		}
		if found == nil {
			return fmt.Errorf("MedicationMap[%q] is no Medication entry", name)
		}
		doc.MedicationMap[name] = found
	}
	return nil
}

func funcs() template.FuncMap {
	return template.FuncMap{
		"MultiLine": func(s string) bool { return strings.Contains(s, "\n") },
		"reformatDate": func(s, in, out string) string {
			t, err := time.Parse(in, s)
			if err != nil {
				return "onbekend"
			}
			return t.Format(out)
		},
		"YieldDosage": func(mp MedicationPrescription) string {
			var parts []string
			if mp.Quantity != "" {
				parts = append(parts, mp.Quantity)
			}
			if mp.Chronic {
				parts = append(parts, "chronisch")
			}
			if mp.Continuous && !mp.Chronic {
				parts = append(parts, "continue")
			}
			return strings.Join(parts, ", ")
		},
		"CalcTextareaHeight": func(text string) int { return strings.Count(text, "\n") + 1 },
		"Includes": func(episodes []interface{}, anchor string) (bool, error) {
			for _, e := range episodes {
				s, ok := e.(string)
				if !ok {
					return false, errors.New("Includes: list element is not a string")
				}
				if s == anchor {
					return true, nil
				}
			}
			return false, nil
		},
		"ConvertLinebreaks": func(text interface{}) template.HTML {
			s, ok := text.(string)
			if !ok {
				return ""
			}
			return template.HTML(strings.ReplaceAll(template.HTMLEscapeString(s), "\n", "<br>"))
		},
		"JSON": func(data interface{}) template.JS {
			b, err := json.Marshal(data)
			if err != nil {
				return ""
			}
			return template.JS(b)
		},
		"HasEndDates": func(episodes MedicalGroups) bool {
			for _, e := range episodes {
				if e.EndDate.String() != "" {
					return true
				}
			}
			return false
		},
		"EndDateInPast": func(t EdiDate) bool {
			tm, err := t.Time()
			return err == nil && tm.Before(time.Now())
		},
	}
}

func main() {
	if len(os.Args) != 3 {
		fmt.Fprintln(os.Stderr, "usage: goref TEMPLATE DOCUMENT.json")
		os.Exit(2)
	}
	text, err := os.ReadFile(os.Args[1])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	raw, err := os.ReadFile(os.Args[2])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	var doc Document
	if err := json.Unmarshal(raw, &doc); err != nil {
		fmt.Fprintln(os.Stderr, "bad document:", err)
		os.Exit(2)
	}
	if err := linkMedicationMap(&doc, raw); err != nil {
		fmt.Fprintln(os.Stderr, "bad document:", err)
		os.Exit(2)
	}
	doc.parser = &parse.Parser{}
	t, err := template.New("next-gen").Funcs(funcs()).Parse(string(text))
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(3)
	}
	var buf bytes.Buffer
	// The template's data is a reference to the Document, as in the program.
	err = t.Execute(&buf, &doc)
	os.Stdout.Write(buf.Bytes())
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(4)
	}
}
