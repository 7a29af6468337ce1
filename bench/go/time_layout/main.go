// Measures the reference platform's date parsing and formatting on the
// inputs that bench/time_layout_bench.cc uses (eight-digit dates of 1950 to
// 2019, written back as YYYY-MM-DD). Run beside it:
//
//	cd bench/go/time_layout && GOFLAGS=-mod=mod GOPROXY=off GOTOOLCHAIN=local go run .
package main

import (
	"fmt"
	"time"
)

func main() {
	var dates []string
	for i := 0; i < 1024; i++ {
		dates = append(dates, fmt.Sprintf("%04d%02d%02d", 1950+i%70, 1+i%12, 1+i%28))
	}
	const n = 5000000
	var t time.Time
	start := time.Now()
	for i := 0; i < n; i++ {
		t, _ = time.Parse("20060102", dates[i&1023])
	}
	fmt.Printf("parse 20060102: %.0f ns/op\n", float64(time.Since(start).Nanoseconds())/n)
	start = time.Now()
	for i := 0; i < n; i++ {
		_, _ = time.Parse("20060102", "20210229")
	}
	fmt.Printf("parse invalid:  %.0f ns/op\n", float64(time.Since(start).Nanoseconds())/n)
	var s string
	start = time.Now()
	for i := 0; i < n; i++ {
		s = t.Format("2006-01-02")
	}
	fmt.Printf("format:         %.0f ns/op (%s)\n", float64(time.Since(start).Nanoseconds())/n, s)
}
