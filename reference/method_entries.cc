// The meaning of every method a template may call on the Document, its
// records, its sorted lists and its point in time, each with a snippet
// that shows the call on the bundled sample record.
#include <span>

#include "reference/template_documentation.h"

namespace reference {
namespace {

// Holds one constant row per type and method pair, giving the type, the method, a Markdown meaning
// and a snippet, and hands the whole table out through one accessor. The type is the bare last
// part, so a point in time is under "Time", not "time.Time". Rows are grouped by type and stand in
// byte order of the method name within a type, which puts "GoString" before "GobEncode"; table
// order is the order readers receive. Adjacent literals join with nothing between them, so each
// piece carries its own trailing space. Snippets are raw strings because they contain quotes, and
// a `)"` inside one would end it early.
constexpr Documentation kMethods[] = {
    // ---- Document
    {"Document", "GetPractitionerName",
     "The `Name` of the first practitioner whose `Anchor` is the argument, looking at `GP`, then `Pharmacy`, "
     "then `Practitioners`; the argument itself when none has it. `Sender` and `Recipient` are not looked at.",
     R"({{.GetPractitionerName "4"}} / {{.GetPractitionerName "1"}})"},

    // ---- EdiDate
    {"EdiDate", "FormatAs",
     "The date written by a layout of your own (see Layouts); the value as sent when its format is empty, and "
     "the value as sent with a warning line on standard error when it cannot be read.",
     R"({{.Patient.Birthdate.FormatAs "2 January 2006"}})"},
    {"EdiDate", "String",
     "`FormatAs \"2006-01-02\"`: the date as YYYY-MM-DD. Printing a date (`{{.Patient.Birthdate}}`) prints "
     "this.",
     R"({{.Patient.Birthdate.String}} = {{.Patient.Birthdate}})"},
    {"EdiDate", "Time",
     "The date as a point in time (UTC), for the methods of Points in time. A date that cannot be read (an "
     "empty one included) stops the template with an error (`Unknown date format`, or the parse error): test "
     "`.Format` first.",
     R"({{.Patient.Birthdate.Time.Year}})"},

    // ---- Records with a text form
    {"Practitioner", "String", "The practitioner's `Name`; printing a practitioner prints this.", R"({{.GP}})"},
    {"Patient", "String",
     "`name=… birthdate=… gender=…` with `Name`, the birth date as YYYY-MM-DD and `Gender`; printing the "
     "patient prints this.",
     R"({{.Patient}})"},
    {"MedicationPrescription", "String",
     "`start=… end=… recipe=… instr=… qty=… chronic=…`; printing an entry prints this.", R"({{index .Medication 0}})"},

    // ---- The sorted lists
    {"MedicalGroups", "Len", "The number of entries, as `len` gives it.", R"({{.Episodes.Len}} = {{len .Episodes}})"},
    {"MedicalGroups", "Less",
     "Whether entry i stands before entry j in the list's order: the higher `SortPriority`, then the later "
     "`Date`.",
     R"({{.Episodes.Less 0 1}} {{.Episodes.Less 1 0}})"},
    {"MedicalGroups", "Swap", "Exchanges two entries, for sorting. It gives no result, so a template cannot call it.",
     ""},
    {"JournalEntries", "Len", "The number of contacts, as `len` gives it.", R"({{.Journal.Len}})"},
    {"JournalEntries", "Less", "Whether contact i is later than contact j (by date).", R"({{.Journal.Less 0 1}})"},
    {"JournalEntries", "Swap",
     "Exchanges two contacts, for sorting. It gives no result, so a template cannot "
     "call it.",
     ""},
    {"MedicationPrescriptions", "Len", "The number of entries, as `len` gives it.", R"({{.Medication.Len}})"},
    {"MedicationPrescriptions", "Less",
     "Whether entry i stands before entry j: the later `StartDate`, then the later `EndDate`.",
     R"({{.Medication.Less 0 1}})"},
    {"MedicationPrescriptions", "Swap",
     "Exchanges two entries, for sorting. It gives no result, so a template cannot call it.", ""},

    // ---- Points in time (the Document's Created, and the Time of a date)
    {"Time", "Add", "The time plus a duration.", ""},
    {"Time", "AddDate", "The time plus years, months and days: `.Created.AddDate 0 1 0` is a month later.",
     R"({{(.Created.AddDate 0 1 0).Format "2006-01-02"}})"},
    {"Time", "After", "Whether the time is after another.", ""},
    {"Time", "AppendFormat", "`Format` appended to a byte list; of no use in a template.", ""},
    {"Time", "Before", "Whether the time is before another.", R"({{.Created.Before .Patient.Birthdate.Time}})"},
    {"Time", "Clock", "Gives three results, so a template cannot call it: use `Hour`, `Minute`, `Second`.", ""},
    {"Time", "Date", "Gives three results, so a template cannot call it: use `Year`, `Month`, `Day`.", ""},
    {"Time", "Day", "The day of the month.", R"({{.Created.Day}})"},
    {"Time", "Equal", "Whether two times are the same instant.", ""},
    {"Time", "Format", "The time written by a layout (see Layouts).",
     R"({{.Created.Format "02-01-2006 15:04"}} / {{.Created.Format "Monday 2 January 2006"}})"},
    {"Time", "GoString", "The time as a constructor call (`time.Date(…)`), for debugging.", ""},
    {"Time", "GobEncode", "A binary encoding; of no use in a template.", ""},
    {"Time", "Hour", "The hour, 0 to 23.", ""},
    {"Time", "ISOWeek", "Gives two results, so a template cannot call it.", ""},
    {"Time", "In", "The same instant in another zone; a template has no zone to give.", ""},
    {"Time", "IsDST", "Whether the time falls in daylight saving time of its zone.", ""},
    {"Time", "IsZero", "Whether the time is the zero time (1 January of year 1, 00:00 UTC).", R"({{.Created.IsZero}})"},
    {"Time", "Local", "The same instant in the machine's local zone.", ""},
    {"Time", "Location", "The time's zone (`UTC` for every time of the Document).", R"({{.Created.Location}})"},
    {"Time", "MarshalBinary", "A binary encoding; of no use in a template.", ""},
    {"Time", "MarshalJSON", "The JSON form as bytes; use the `JSON` function instead.", ""},
    {"Time", "MarshalText", "The RFC 3339 form as bytes; use `.Format` instead.", ""},
    {"Time", "Minute", "The minute, 0 to 59.", ""},
    {"Time", "Month", "The month; prints as its English name, `printf \"%d\"` gives the number.",
     R"({{.Created.Month}} {{printf "%02d" .Created.Month}})"},
    {"Time", "Nanosecond", "The nanoseconds within the second.", ""},
    {"Time", "Round", "The time rounded to a multiple of a duration.", ""},
    {"Time", "Second", "The second, 0 to 59.", ""},
    {"Time", "String",
     "`2006-01-02 15:04:05.999999999 -0700 MST` form; printing the time prints this. In HTML text the engine "
     "writes its `+` as `&#43;`.",
     R"({{.Created}})"},
    {"Time", "Sub", "The duration from another time to this one.", ""},
    {"Time", "Truncate", "The time rounded down to a multiple of a duration.", ""},
    {"Time", "UTC", "The same instant in UTC.", ""},
    {"Time", "Unix", "Seconds since 1 January 1970 UTC.", R"({{.Created.Unix}})"},
    {"Time", "UnixMicro", "Microseconds since 1 January 1970 UTC.", ""},
    {"Time", "UnixMilli", "Milliseconds since 1 January 1970 UTC.", ""},
    {"Time", "UnixNano", "Nanoseconds since 1 January 1970 UTC.", ""},
    {"Time", "Weekday", "The day of the week; prints as its English name.", R"({{.Created.Weekday}})"},
    {"Time", "Year", "The year.", R"({{.Created.Year}})"},
    {"Time", "YearDay", "The day of the year, 1 to 366.", ""},
    {"Time", "Zone", "Gives two results, so a template cannot call it.", ""},
    {"Time", "ZoneBounds", "Gives two results, so a template cannot call it.", ""},
};

}  // namespace

// The span takes its pointer and length from the array itself, so a new row is included without
// any count to update: the first element is Document's GetPractitionerName and the last is Time's
// ZoneBounds. Nothing is copied. The array has static storage and its views point at string
// literals, so the span and every text in it stay valid for the whole run, and callers neither
// free nor modify them. Since the table is constexpr, it is ready even when this is called during
// the start-up of another file's globals. An empty example marks a row with no snippet to render,
// so test for it before use.
std::span<const Documentation> MethodEntries() { return kMethods; }

}  // namespace reference
