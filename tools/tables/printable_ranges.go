// Prints the table of printable runes of platform/printable.cc: the ranges
// of runes that Go 1.19's %q leaves unescaped (the quotation mark and the
// backslash, which are escaped for other reasons, count as printable).
//
//   go run tools/tables/printable_ranges.go
package main

import (
  "fmt"
  "unicode/utf8"
)

// Prints the ranges of runes that %q leaves unescaped.
func main() {
  kept := func(r rune) bool {
    s := string(r)
    return fmt.Sprintf("%q", s) == "\""+s+"\""
  }
  start := rune(-1)
  n := 0
  for r := rune(0); r <= utf8.MaxRune+1; r++ {
    k := r <= utf8.MaxRune && (r < 0xD800 || r > 0xDFFF) && (kept(r) || r == 0x22 || r == 0x5C)
    if k && start < 0 {
      start = r
    }
    if !k && start >= 0 {
      fmt.Printf("    {0x%X, 0x%X},\n", start, r-1)
      n++
      start = -1
    }
  }
  fmt.Printf("// %d ranges\n", n)
}
