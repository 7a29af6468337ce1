// One run of the program, from the command line to the page:
//  1. the options: a help request or a malformed option ends the run, and
//     so does a command line without the description and the template;
//  2. the structure description (medeur.json);
//  3. the extra values of -extra-data: a failure is reported at once, and
//     the page still follows, without them;
//  4. the page template;
//  5. the interchange, a file or standard input; its first segment, UNB,
//     decides the character set;
//  6. the walk and the Document's assembly, the corrections of the
//     patient's name, the extra values, and the template's execution into
//     the page.
// A failure of steps 4 to 6 ends the run: the error block reporting it
// follows the page text written so far.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edi/byte_source.h"
#include "structure/format_node.h"
#include "transcarta/document/contacts_on_workers.h"
#include "transcarta/document/document.h"
#include "transcarta/options.h"
#include "transcarta/page_template.h"
#include "transcarta/page_writer.h"
#include "util/error.h"
#include "util/result.h"
#include "util/writer.h"

namespace transcarta {

// The program on its command line (argv[0] the program's name, as main
// receives it), steps 1 to 6: the page goes to page, error blocks straight
// to standard output, complaints and the usage line to standard error; a
// failure to write standard output is named on standard error
// (ReportWriteFailure). -version writes VersionLine to page and stops.
// Returns the exit status: 2 for a malformed option or options file; 1 with
// -error-status when an error block was written or standard output could
// not be written; else 0. The run's Document is kept until the process
// ends (taking a large one apart takes a noticeable share of the run).
// Unexpected failures propagate to the caller, which reports them with
// ReportUnexpected; so that it can choose their status, *error_status (when
// not null) is set to whether -error-status was given once the options
// have been read.
int Run(const std::vector<std::string>& argv, PageWriter& page, bool* error_status = nullptr);

// The exit status of a run that wrote an error block or failed to write
// standard output, with and without -error-status.
inline constexpr int kExitErrorStatus = 1;

// What steps 5 and 6 read besides the interchange; each refers to a value
// that lives for the whole call.
struct RenderInputs {
  const structure::FormatNode& description;  // the structure description
  const PageTemplate& page_template;         // the loaded page template
  const ExtraValues& extra;                  // the decoded -extra-data
  // How the contacts may be read on worker threads when the interchange is
  // a file; null to read them in place.
  const document::ContactsOnWorkers* contacts_on_workers = nullptr;
};

// Contacts in fewer bytes than this are read in place: starting the
// workers would cost more than they save (on a virtual machine, where
// threads start and wake up slowly, up to about this size).
inline constexpr std::uint64_t kLeastContactBytesOnWorkers = 512 * 1024;

// How the contacts may be read on workers on this machine: one worker per
// usable processor, up to kMostWorkers, for contacts of at least
// kLeastContactBytesOnWorkers. The processors are counted only when some
// contacts or a list to sort are that long.
document::ContactsOnWorkers ContactsOnWorkersOnThisMachine();

// Steps 5 and 6 on the interchange read from source (not closed): the
// Document assembled by document::AssembleInterchange (which takes UNB,
// chooses the character set and switches the reader's Latin-1 conversion),
// then the patient's name corrected (options.patientname, when given, then
// ApplyConverterFixes), the extra values set and the template executed into
// page. Returns the Document (empty when the interchange could not be
// opened, partly filled when the assembly failed) and the first error: the
// reader's (util::ErrEOF for a short input),
// document::ErrEdiMissingEncoding, the assembly's, or the template's.
util::Result<std::unique_ptr<document::Document>> Render(util::Writer& page, edi::ByteSource& source,
                                                         const RenderInputs& inputs, const Options& options);

// Reports an unexpected failure: the page so far, then the error block for
// text, then trace on standard error, and the first failure to write
// standard output, if any (ReportWriteFailure).
void ReportUnexpected(PageWriter& page, std::string_view text, std::string_view trace);

// The marker some systems send in place of a missing first name.
inline constexpr std::string_view kNoFirstNameMarker = "GEENROEPNAAM";

// Replaces the patient's Name by name, followed by " (<first name>)" unless
// name already holds the message's first name, or that is empty or the
// marker.
void OverwritePatientName(document::Document& doc, std::string_view name);

// Removes the first occurrence of the marker from the patient's Name.
void ApplyConverterFixes(document::Document& doc);

}  // namespace transcarta
