// The meaning of every field a template can read, by record, in the order
// the records declare them. A field whose example is empty shows the
// bundled sample record's value in the reference; the examples here stand
// for values the sample does not give.
#include <span>

#include "reference/template_documentation.h"

namespace reference {
namespace {

// Lookup compares record and field names byte for byte, so both must be spelled as the templates
// use them, the record without qualifier or star. Field names such as "Name", "Date" and "Anchor"
// recur in several records, and only the pair identifies a row. Fields of
// MedicationPrescriptionLeaf are listed once, under that name, and serve MedicationPrescription
// through the embedding in the lookup. A meaning split over several literals is joined without a
// separator, so each piece but the last ends with its own space. An example in parentheses, such
// as "(always empty)", is a remark and not a value.
constexpr Documentation kFields[] = {
    // ---- Document
    {"Document", "Encoding",
     "The character set the interchange was read in, chosen from the syntax identifier of its UNB segment: "
     "`ASCII` (UNOA, UNOB), `UTF-8` (UNOY) or `ISO-8859-1` (UNOC and anything else).",
     ""},
    {"Document", "HIS",
     "The sending information system, from the message header's HIS reference (RFF+HIS); empty when the "
     "message names none.",
     ""},
    {"Document", "Created",
     "The message's creation time (DTM 137 of the header), in UTC; the time of the run when the message gives "
     "none that can be read. A point in time: format it with `.Created.Format` and a layout. As JSON an RFC 3339 "
     "text.",
     ""},
    {"Document", "GP",
     "The patient's general practitioner (party GP). Until a GP group fills it, every field is empty but "
     "`Function`, which is `Huisarts`.",
     ""},
    {"Document", "Pharmacy", "The pharmacy the patient is registered with (party PH).", ""},
    {"Document", "Practitioners",
     "Every other party of the message (not the sender, recipient, GP or pharmacy), in message order. A second "
     "GP group lands here.",
     ""},
    {"Document", "Patient",
     "The patient. Its `Name` is the one of `-patientname` when that option is given (with the message's first "
     "name appended in parentheses when the given name lacks it), without the marker `GEENROEPNAAM`.",
     ""},
    {"Document", "Memo",
     "The patient's memo: the free-text lines of the patient from the first line without a colon on, joined by "
     "line feeds; empty when every line holds a colon. Show it with `ConvertLinebreaks` to keep the line breaks.",
     ""},
    {"Document", "EpisodeActive",
     "True for the anchor of every episode and indicator in `Episodes` and `Indicators`: `{{index "
     "$.EpisodeActive .Episode}}` tells whether a journal line's episode is listed. A missing key reads as false.",
     ""},
    {"Document", "Episodes",
     "The episodes (kind EPI) and problems (kind PRO), one entry per coded line: problems first, then episodes, "
     "each newest first.",
     ""},
    {"Document", "Indicators",
     "The other medical groups (allergies, family history, vaccinations, …), one entry per coded line, newest "
     "first.",
     ""},
    {"Document", "Medication",
     "The medication list, the latest start first (then the latest end). With `-fold-medication` (the default) "
     "one entry per medication name, showing its most recent prescription, with every prescription of that "
     "name in its `Fold`; with `-fold-medication=false` one entry per prescription.",
     ""},
    {"Document", "MedicationMap",
     "The medication list's index: medication name (`Recipe`) to its entry in `Medication`. Filled only when "
     "folding; a missing name reads as a nil prescription.",
     "(empty with `-fold-medication=false`)"},
    {"Document", "Journal", "The contacts, newest first.", ""},
    {"Document", "Extra",
     "The extra values: `csrf_token`, `date`, `verbose_icpc_description` and the members of `-extra-data` (see "
     "Extra values). A missing key reads as no value.",
     ""},
    {"Document", "Sender", "The practitioner who sent the message (party MS).", ""},
    {"Document", "Recipient", "The practitioner the message is addressed to (party MR).", ""},

    // ---- Practitioner
    {"Practitioner", "Anchor",
     "The party's reference within the message (the number of its S01 group); contacts name their author by "
     "it, and `GetPractitionerName` looks it up.",
     ""},
    {"Practitioner", "Name", "The name: initials, prefix and surname (or the organisation's name), as one text.", ""},
    {"Practitioner", "FuncType", "The party qualifier code as sent: `MS`, `MR`, `GP`, `PH`, `BV`, …", ""},
    {"Practitioner", "Function",
     "The Dutch description of `FuncType` (`Huisarts`, `Apotheek van inschrijving`, …); the code itself when "
     "it has none.",
     ""},
    {"Practitioner", "Address", "The address as one text: street and number, postcode, city.", ""},
    {"Practitioner", "Telephone",
     "The telephone number: the first COM segment whose first number is of kind TE, 01 or 80.", ""},
    {"Practitioner", "Fax", "The fax number: the first COM segment whose first number is of kind FX or 03.",
     "033-4610009"},
    {"Practitioner", "Mobile", "The mobile number: the first COM segment whose first number is of kind 09.", ""},
    {"Practitioner", "AGB", "The AGB code, the Dutch healthcare provider number.", ""},

    // ---- Patient
    {"Patient", "ID", "The patient's number in the sending system.", ""},
    {"Patient", "Name",
     "The name as one text, corrected by `-patientname` and without the marker `GEENROEPNAAM` (see the "
     "Document's `Patient`).",
     ""},
    {"Patient", "StructuredName", "The parts of the name as sent.", ""},
    {"Patient", "Address", "The address as one text: street and number, postcode, city.", ""},
    {"Patient", "StructuredAddress", "The parts of the address.", ""},
    {"Patient", "Birthdate", "The date of birth (DTM 329).", ""},
    {"Patient", "Gender",
     "The gender as a Dutch description (`Man`, `Vrouw`, `Onbekend`, …); the code itself when it has none.", ""},
    {"Patient", "BSN", "The citizen service number (burgerservicenummer).", ""},
    {"Patient", "OtherFields",
     "Labelled values: one per COM segment (its kind as the key, e.g. `Mobiel`, and the number), then one per "
     "free-text line with a colon (the text before the colon as the key, the rest, leading space included, as "
     "the value).",
     ""},
    {"Patient", "Memos",
     "The patient's free-text lines, one text each, up to and including the first line without a colon.", ""},

    // ---- PatientName
    {"PatientName", "Firstname", "The first name (roepnaam).", ""},
    {"PatientName", "Lastname", "The surname, with its prefix.", ""},
    {"PatientName", "Spousename", "The spouse's surname.", "Jansen"},
    {"PatientName", "Title", "The title.", "mr."},
    {"PatientName", "Initials", "The initials.", ""},

    // ---- Address
    {"Address", "Street", "The street; `Postbus` for a post-office box.", ""},
    {"Address", "Housenumber", "The house number; the box number for a post-office box.", ""},
    {"Address", "Postcode", "The postcode.", ""},
    {"Address", "City", "The city.", ""},

    // ---- KeyValue
    {"KeyValue", "Key", "The label.", ""},
    {"KeyValue", "Value", "The value.", ""},

    // ---- EdiDate
    {"EdiDate", "Date",
     "The date or time as sent, digits only when it is well formed. Print the date itself (`{{.Date}}` of a "
     "record) to get YYYY-MM-DD.",
     ""},
    {"EdiDate", "Format",
     "The name of the value's format: `CCYYMMDD`, `CCYYMMDDHHMM`, `CCYYMMDDHHMMSS`, `HHMMSS`, `Secondes` or "
     "`CCYYMMDD-CCYYMMDD`; empty when the format code is missing or unknown, and then the date prints as sent.",
     ""},

    // ---- MedicalGroup
    {"MedicalGroup", "Anchor",
     "The episode's or indicator's reference (its S03 group); journal lines and measurements point to it "
     "with their `Episode`. Several entries of one group share it.",
     ""},
    {"MedicalGroup", "SortPriority", "100 for a problem (PRO), 50 for an episode (EPI), 0 for the rest.", ""},
    {"MedicalGroup", "Date", "The start (DTM 194).", ""},
    {"MedicalGroup", "EndDate", "The end (DTM 206); empty while the episode is open.", ""},
    {"MedicalGroup", "Type",
     "The display class: `E+` for a problem, `E` for an episode; for the others `A` when the coded line's CIN "
     "qualifier is MED, GRA or STA, else the group's one-letter class (`C` for CI, `F` for FAM, `I` for MAR) or "
     "its kind code as sent.",
     ""},
    {"MedicalGroup", "Title", "The coded line's title (the ICPC description).", ""},
    {"MedicalGroup", "Description", "The coded line's free text; empty when it equals `Title`.", ""},
    {"MedicalGroup", "ICPC", "The ICPC code, without a trailing `.00`.", ""},

    // ---- JournalEntry
    {"JournalEntry", "Author", "The anchor of the practitioner who made the contact (RFF G1).", ""},
    {"JournalEntry", "AuthorName",
     "That practitioner's name (`GetPractitionerName` of `Author`); the anchor itself when no practitioner has "
     "it.",
     ""},
    {"JournalEntry", "Kind", "The kind of contact (`Consult`, `Visite`, …); empty for `overig` in any letter case.",
     ""},
    {"JournalEntry", "Date", "The date of the contact (DTM 193).", ""},
    {"JournalEntry", "Lines", "The contact's journal lines that have text (S, O, E and P lines), in message order.",
     ""},
    {"JournalEntry", "Results", "The contact's measurements, in message order.", ""},

    // ---- JournalLine
    {"JournalLine", "Kind", "Always empty.", "(always empty)"},
    {"JournalLine", "SOEP", "The line's SOEP code: `S`, `O`, `E` or `P`.", ""},
    {"JournalLine", "Text", "The line's free text; several FTX segments are joined by line feeds.", ""},
    {"JournalLine", "Episode", "The anchor of the episode the line belongs to (RFF G3); empty when none.", ""},
    {"JournalLine", "Medication", "Always false.", ""},

    // ---- Measurement
    {"Measurement", "Kind", "What was measured.", ""},
    {"Measurement", "Identification",
     "Whether the result is within the normal range (`Binnen normaalwaarden`, `Buiten normaalwaarden`); the "
     "code itself otherwise.",
     ""},
    {"Measurement", "Result", "The value and its unit, joined by a space.", ""},
    {"Measurement", "Description", "The measurement's free text.", "na inspanning"},
    {"Measurement", "Episode", "The anchor of the episode the measurement belongs to (RFF G3).", ""},

    // ---- MedicationPrescription
    {"MedicationPrescription", "MedicationPrescriptionLeaf",
     "The prescription itself; its fields are the entry's own (`.Recipe` of an entry).", ""},
    {"MedicationPrescription", "Fold",
     "With folding: every prescription of this medication name, the first one as it arrived included, the "
     "latest start first; empty for the entries inside a `Fold` and without folding.",
     ""},

    // ---- MedicationPrescriptionLeaf (fields of every MedicationPrescription)
    {"MedicationPrescriptionLeaf", "StartDate",
     "The start (DTM 7, else 2, else 4); the contact's date when the prescription has none. In a folded head: "
     "that of the most recent prescription.",
     ""},
    {"MedicationPrescriptionLeaf", "EndDate", "The end (DTM 36); empty when not given.", ""},
    {"MedicationPrescriptionLeaf", "Recipe", "The medication's name; prescriptions fold by it, byte for byte.", ""},
    {"MedicationPrescriptionLeaf", "Instructions", "The instructions for use (free text of subject PRE).", ""},
    {"MedicationPrescriptionLeaf", "Quantity", "The quantity prescribed, with its unit (`30 stuks`).", ""},
    {"MedicationPrescriptionLeaf", "Chronic", "True for chronic medication (S11 kind C).", ""},
    {"MedicationPrescriptionLeaf", "Continuous", "True for continuous use (a QTY with qualifier ITC).", ""},
    {"MedicationPrescriptionLeaf", "Prescriber", "The prescriber's AGB code.", ""},
    {"MedicationPrescriptionLeaf", "Guarded", "True for a guarded prescription (S11 code B).", ""},
    {"MedicationPrescriptionLeaf", "Magistral", "True for a magistral preparation (CLI qualifier MAG).", ""},
    {"MedicationPrescriptionLeaf", "MagOms", "The magistral preparation's description (free text of subject MAG).",
     "Zinkoxide 10% in vaseline"},
    {"MedicationPrescriptionLeaf", "Knmp", "The KNMP product code.", "15043009"},
    {"MedicationPrescriptionLeaf", "Hpk", "The HPK product code (trade product).", ""},
    {"MedicationPrescriptionLeaf", "Gpk", "The GPK product code (generic product).", "4200"},
    {"MedicationPrescriptionLeaf", "Atc", "The ATC code.", "N02BE01"},
    {"MedicationPrescriptionLeaf", "Prk", "The PRK product code (prescription code).", "10588"},
    {"MedicationPrescriptionLeaf", "HPKoms", "Always empty.", "(always empty)"},
    {"MedicationPrescriptionLeaf", "GPKoms", "Always empty.", "(always empty)"},
    {"MedicationPrescriptionLeaf", "ATComs", "Always empty.", "(always empty)"},
    {"MedicationPrescriptionLeaf", "PRKoms", "Always empty.", "(always empty)"},
};

}  // namespace

// The span refers to the static table without copying it and takes its length from the array, so a
// new row needs no change here. Pointers that FindField returns lead into this table and stay
// valid for the whole run. Every row has a non-empty meaning, so an empty text from
// FieldDocumentation means that the record has no such field listed; a new row should keep to
// that.
std::span<const Documentation> FieldEntries() { return kFields; }

}  // namespace reference
