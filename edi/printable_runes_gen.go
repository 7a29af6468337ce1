// Prints the table of edi/printable_runes.cc: every rune that the Go 1.19
// fmt package's %q writes unchanged, as inclusive ranges.
// Run: go run edi/printable_runes_gen.go
package main

import "fmt"

func printable(r rune) bool {
	if r >= 0xD800 && r <= 0xDFFF {
		return false
	}
	s := string(r)
	if r == '"' || r == '\\' {
		return true
	}
	return fmt.Sprintf("%q", s) == "\""+s+"\""
}

func main() {
	start := rune(-1)
	n := 0
	for r := rune(0); r <= 0x110000; r++ {
		p := r <= 0x10FFFF && printable(r)
		if p && start < 0 {
			start = r
		}
		if !p && start >= 0 {
			fmt.Printf("    {0x%04X, 0x%04X},\n", start, r-1)
			n++
			start = -1
		}
	}
	fmt.Printf("// %d ranges\n", n)
}
