// Measures the reference platform's JSON encoder on the data that
// bench/json_writer_bench.cc writes: 100,000 records of six texts and a
// date. Run beside it:
//
//	cd bench/go/json_writer && GOFLAGS=-mod=mod GOPROXY=off GOTOOLCHAIN=local go run .
//
// With -check it prints the first two records' JSON instead, to compare
// with the C++ writer's output.
package main

import (
	"encoding/json"
	"flag"
	"fmt"
	"os"
	"sort"
	"time"
)

type Record struct {
	Name     string
	Street   string
	City     string
	Postcode string
	Phone    string
	Note     string
	Born     time.Time
}

// The same records as the C++ benchmark makes.
func records(n int) []Record {
	out := make([]Record, n)
	for i := range out {
		city := "Utrecht & Zeist"
		if i%3 == 0 {
			city = "'s-Hertogenbosch"
		}
		out[i] = Record{
			Name:     fmt.Sprintf("Jansen-%d de Vries", i),
			Street:   fmt.Sprintf("Kerkstraat %d", i%200),
			City:     city,
			Postcode: fmt.Sprintf("%04d AB", 1000+i%9000),
			Phone:    fmt.Sprintf("06-%08d", i*7919%100000000),
			Note:     fmt.Sprintf("Allergie: <penicilline> \u2014 controle na %d dagen, café", i%30),
			Born:     time.Date(1950+i%70, time.Month(1+i%12), 1+i%28, i%24, i%60, 0, 0, time.UTC),
		}
	}
	return out
}

func main() {
	check := flag.Bool("check", false, "print the first two records' JSON")
	flag.Parse()
	if *check {
		b, _ := json.Marshal(records(2))
		os.Stdout.Write(b)
		fmt.Println()
		return
	}
	data := records(100000)
	var size int
	var times []time.Duration
	for round := 0; round < 10; round++ {
		start := time.Now()
		b, err := json.Marshal(data)
		d := time.Since(start)
		if err != nil {
			panic(err)
		}
		size = len(b)
		times = append(times, d)
	}
	sort.Slice(times, func(i, j int) bool { return times[i] < times[j] })
	best, median := times[0], (times[4]+times[5])/2
	fmt.Printf("reference encoder: %d bytes, best %.1f ms (%.0f MB/s), median %.1f ms (%.0f MB/s)\n", size,
		best.Seconds()*1e3, float64(size)/best.Seconds()/1e6, median.Seconds()*1e3, float64(size)/median.Seconds()/1e6)
}
