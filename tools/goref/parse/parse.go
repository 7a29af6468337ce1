// Package parse holds the type of the Document's hidden reader field, so
// that the reference prints it with the same type name as the program.
package parse

// Parser stands for the reader a Document was assembled from.
type Parser struct{}
