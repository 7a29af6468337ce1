// The meaning of the nine functions a page template may call, in the order
// they are registered, each with a snippet that shows a call on the bundled
// sample record (rendered with -extra-data '{"open":["E1","E2"]}').
#include <span>

#include "reference/template_documentation.h"

namespace reference {
namespace {

// The first member is empty because a function belongs to no record, and FindFunction searches
// with that empty type. The last member is template source here, not a value. Snippets are raw
// literals so that their quotes need no escaping; one that contained a closing parenthesis
// directly followed by a quote would end early. Several call the function twice to show both
// outcomes: with the list E1, E2, Includes is true for "E2" and false for "E3". In the JSON row
// the doubled backslashes make the text show the escape itself, a backslash followed by u003c,
// instead of the character it denotes.
constexpr Documentation kFunctions[] = {
    {"", "MultiLine", "Whether the text holds a line feed; a carriage return alone does not count.",
     R"({{MultiLine .Memo}} {{MultiLine .Patient.Name}})"},
    {"", "reformatDate",
     "Reads the text by the first layout and writes it by the second (see Layouts); `onbekend` when the text "
     "does not fit the first layout, the empty text included.",
     R"({{reformatDate (index .Journal 0).Date.Date "20060102" "02-01-2006"}} {{reformatDate "" "20060102" "02-01-2006"}})"},
    {"", "YieldDosage",
     "The dosage line of a medication entry: its `Quantity` (when not empty), `chronisch` when `Chronic`, "
     "`continue` when `Continuous` but not `Chronic`, joined by `, `.",
     R"({{range .Medication}}[{{YieldDosage .}}] {{end}})"},
    {"", "CalcTextareaHeight",
     "One plus the number of line feeds: the number of lines the text spans, for a textarea's `rows`.",
     R"(<textarea rows="{{CalcTextareaHeight .Memo}}">{{.Memo}}</textarea>)"},
    {"", "Includes",
     "Whether the list holds the text. The list comes from `-extra-data` (a JSON array); an element that is not "
     "text, met before a match, stops the template with `Includes: list element is not a string`.",
     R"({{Includes .Extra.open "E2"}} {{Includes .Extra.open "E3"}})"},
    {"", "ConvertLinebreaks",
     "The text escaped for HTML with every line feed turned into `<br>`, as trusted HTML (not escaped again); "
     "the empty text for anything that is not a text.",
     R"({{ConvertLinebreaks .Memo}})"},
    {"", "JSON",
     "The value written as compact JSON, as trusted script text: inside `<script>` it is inserted as it is. "
     "Keys are the JSON keys of this reference; `<`, `>` and `&` are written as `\\u003c`, `\\u003e`, "
     "`\\u0026`. The empty text when the value cannot be written. Outside a script the engine escapes it as text.",
     R"(<script>var born = {{JSON .Patient.Birthdate}};</script>)"},
    {"", "HasEndDates", "Whether any entry of a list of episodes or indicators has an `EndDate`.",
     R"({{HasEndDates .Episodes}} {{HasEndDates .Indicators}})"},
    {"", "EndDateInPast",
     "Whether the date can be read and lies before the moment of the run; false for an empty date.",
     R"({{range .Episodes}}{{.Anchor}}={{EndDateInPast .EndDate}} {{end}})"},
};

}  // namespace

// A view of the static table, valid for the whole run and in registration order, so code that
// walks it meets MultiLine first and EndDateInPast last. FindFunction searches the same span,
// which keeps the listing and the lookup in step.
std::span<const Documentation> FunctionEntries() { return kFunctions; }

}  // namespace reference
