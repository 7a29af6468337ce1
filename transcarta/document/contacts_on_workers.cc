#include "transcarta/document/contacts_on_workers.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "edi/byte_source.h"
#include "edi/file_bytes.h"
#include "edi/segment_reader.h"
#include "edi/segment_starts.h"
#include "platform/warn.h"
#include "structure/same_tag.h"
#include "transcarta/document/contact_walk.h"
#include "transcarta/document/medication_filing.h"
#include "util/ordered_jobs.h"
#include "util/unexpected.h"
#include "util/worker_pool.h"

namespace document {
namespace {

// A piece is at least this long, and at most the longer of kMostPieceBytes
// and what gives each worker kPiecesPerWorker pieces.
constexpr std::uint64_t kLeastPieceBytes = 64 * 1024;
constexpr std::uint64_t kMostPieceBytes = 1024 * 1024;
constexpr std::uint64_t kPiecesPerWorker = 4;

// A diagnostic of a piece's walk, with the prescriptions read before it: it
// is passed on just before the next one is filed.
struct HeldWarning {
  std::size_t after;
  std::string text;
};

enum class PieceEnd {
  kEmpty,     // no contact begins in the piece
  kBoundary,  // walked up to the next piece's first segment
  kEnded,     // the contacts end in the piece, or the walk failed there
  kRedo,      // the piece's walk is not to be trusted: read it again in place
};

struct PieceResult {
  PieceEnd end = PieceEnd::kEmpty;
  std::uint64_t start = 0;                          // where its first contact begins
  std::uint64_t boundary = 0;                       // where the next piece's first contact begins (kBoundary)
  const structure::FormatNode* position = nullptr;  // the walker's position there
  util::Error err;
  deconstruct::TextArena texts;
  std::vector<JournalEntry> entries;
  std::vector<MedicationPrescription> prescriptions;  // dated, to be filed
  std::vector<HeldWarning> warnings;
};

class PieceFiling final : public ContactFiling {
 public:
  explicit PieceFiling(PieceResult& r) : r_(r) {}
  void Prescription(MedicationPrescription prescription, const deconstruct::EdiDate& journal_date) override {
    // Dating needs nothing of the Document: it is done here, its warnings
    // held before the filing.
    DateFromJournal(prescription, journal_date);
    r_.prescriptions.push_back(std::move(prescription));
  }
  void Entry(JournalEntry entry) override { r_.entries.push_back(std::move(entry)); }

 private:
  PieceResult& r_;
};

class HeldWarnings final : public platform::StderrSink {
 public:
  explicit HeldWarnings(PieceResult& r) : r_(r) {}
  void Take(std::string_view text) override {
    r_.warnings.push_back(HeldWarning{r_.prescriptions.size(), std::string(text)});
  }

 private:
  PieceResult& r_;
};

// A piece's slot: its result, and where its diagnostics are held.
struct PieceSlot {
  PieceResult r;
  HeldWarnings held{r};
};

// What every piece shares: read only while the pieces run.
struct Plan {
  const edi::RereadableFile* input;
  std::uint64_t first;  // file offset of the first contact, where piece 0 begins
  std::uint64_t end;    // the file's end
  std::uint64_t piece_bytes;
  std::size_t pieces;
  const edi::SegmentReader* like;
  const edi::SegmentStarts* starts;
  const structure::FormatNode* root;
  const structure::FormatNode* position;      // the walker's, for piece 0
  const structure::FormatNode* contact_node;  // where every later piece's walk stands
  const Document* doc;
};

void WalkPiece(const Plan& plan, std::size_t k, PieceResult& r) {
  using Found = edi::SegmentStarts::Found;
  // Where the piece begins and where the next one does are found each in
  // bytes of its own, held only around the place looked at; the piece
  // itself is read as it is walked, not held whole.
  edi::SegmentStarts::Start here{plan.first, 0}, next;
  if (k > 0) {
    edi::FileBytes bytes(plan.input->fd, plan.first, plan.end);
    Found f = plan.starts->First(bytes, plan.first + k * plan.piece_bytes, &here);
    if (f == Found::kNone) return;  // kEmpty
    if (f == Found::kReadFailed) {
      r.end = PieceEnd::kRedo;
      return;
    }
  }
  r.start = here.at;
  bool last = true;
  std::uint64_t upto = plan.end;
  if (k + 1 < plan.pieces) {
    edi::FileBytes bytes(plan.input->fd, plan.first, plan.end);
    Found f = plan.starts->First(bytes, plan.first + (k + 1) * plan.piece_bytes, &next);
    if (f == Found::kReadFailed) {
      r.end = PieceEnd::kRedo;
      return;
    }
    if (f == Found::kYes) {
      if (next.at == here.at) return;  // kEmpty: the contact begun there is the next piece's
      last = false;
      r.boundary = next.at;
      upto = next.end;  // the next piece's first segment ends the walk here
    }
  }
  edi::FileRangeSource source(plan.input->fd, plan.input->name, here.at, upto);
  edi::SegmentReader reader = edi::SegmentReader::Continue(source, *plan.like);
  // A read that failed leaves the piece to be read again in place, where
  // the failure is met again and reported as the walk there reports it.
  try {
    structure::Walker walker(reader, *plan.root, k == 0 ? plan.position : plan.contact_node);
    PieceFiling filing(r);
    bool at_boundary = false;
    r.err = WalkContacts(walker, *plan.doc, r.texts, filing, [&] {
      return at_boundary = !last && source.AllRead() && reader.BufferEmpty() && walker.current() != nullptr;
    });
    if (at_boundary) {
      r.end = PieceEnd::kBoundary;
      r.position = walker.position();
    } else {
      r.end = PieceEnd::kEnded;
    }
  } catch (...) {
    // The failure ends the piece, unless the walk is not to be trusted.
    r.end = (!last && source.ReadPast()) || source.Failed() ? PieceEnd::kRedo : PieceEnd::kEnded;
    throw;
  }
  // A walk that went on past the next piece's first segment saw an end of
  // input that is not there.
  if ((!last && source.ReadPast()) || source.Failed()) r.end = PieceEnd::kRedo;
}

}  // namespace

util::Error WalkContactsOnWorkers(structure::Walker& walker, Document& doc, bool fold_medication,
                                  const ContactsOnWorkers& how, const edi::RereadableFile& input) {
  DocumentFiling in_place(doc, fold_medication);
  auto walk_in_place = [&] { return WalkContacts(walker, doc, doc.Texts(), in_place); };
  const edi::SegmentReader& like = walker.reader();
  const edi::Segment* current = walker.current();
  const std::uint64_t first = input.origin + like.LastSegmentStart();
  edi::SegmentStarts starts(like, kContactTag);
  if (!how.workers.Any() || util::WorkerPool::OnWorker() || current == nullptr ||
      !structure::SameTag(current->Tag(), kContactTag) || !starts.Usable() || first >= input.size ||
      input.size - first < how.min_bytes) {
    return walk_in_place();
  }
  const util::Result<const structure::FormatNode*> found = walker.FindFrom(walker.position(), kContactTag);
  if (found.err) return walk_in_place();
  const structure::FormatNode* const contact_node = found.value;
  const std::size_t workers = how.workers.Get();
  if (workers == 0) return walk_in_place();
  util::WorkerPool& pool = util::WorkerPool::Shared(workers);
  if (pool.size() == 0) return walk_in_place();

  const std::uint64_t rest = input.size - first;
  Plan plan{};
  plan.input = &input;
  plan.first = first;
  plan.end = input.size;
  plan.piece_bytes = how.piece_bytes != 0 ? how.piece_bytes
                                          : std::clamp<std::uint64_t>(rest / (pool.size() * kPiecesPerWorker),
                                                                      kLeastPieceBytes, kMostPieceBytes);
  plan.pieces = static_cast<std::size_t>((rest + plan.piece_bytes - 1) / plan.piece_bytes);
  plan.like = &like;
  plan.starts = &starts;
  plan.root = walker.root();
  plan.position = walker.position();
  plan.contact_node = contact_node;
  plan.doc = &doc;

  // Where the pieces taken so far have brought the walk.
  std::uint64_t boundary = first;
  const structure::FormatNode* position = walker.position();
  bool ended = false;
  util::Error result;

  util::OrderedJobs<PieceSlot> pieces(pool, plan.pieces);
  pieces.DiagnosticsOf([](PieceSlot& slot) { return platform::StderrTo(slot.held); });
  pieces.Run(
      [&](std::size_t k, PieceSlot& slot, std::size_t) {
        PieceResult& r = slot.r;
        r = PieceResult();
        try {
          WalkPiece(plan, k, r);
        } catch (...) {  // out of memory outside the walk, too
          if (r.end != PieceEnd::kRedo) r.end = PieceEnd::kEnded;
          throw;
        }
      },
      [&](std::size_t k, PieceSlot& slot, std::exception_ptr& failure) {
        PieceResult& r = slot.r;
        // A piece not vouched for is read again in place, where whatever
        // failed in it is met again.
        auto read_in_place = [&] {
          failure = nullptr;
          return false;
        };
        if (r.end == PieceEnd::kEmpty) return true;
        if (r.end == PieceEnd::kRedo || r.start != boundary) return read_in_place();
        if (k > 0) {
          // The piece's walk stood at contact_node; a walk taken up to here
          // must place the contact there too.
          auto [node, err] = walker.FindFrom(position, kContactTag);
          if (err || node != contact_node) return read_in_place();
        }
        std::size_t w = 0;
        for (std::size_t i = 0; i < r.prescriptions.size(); ++i) {
          for (; w < r.warnings.size() && r.warnings[w].after == i; ++w) platform::WriteStderr(r.warnings[w].text);
          FileMedication(doc, std::move(r.prescriptions[i]), fold_medication);
        }
        for (; w < r.warnings.size(); ++w) platform::WriteStderr(r.warnings[w].text);
        for (JournalEntry& e : r.entries) doc.Journal.push_back(std::move(e));
        doc.Texts().Adopt(std::move(r.texts));
        if (failure) return false;  // raised once the pieces running have ended
        if (r.end == PieceEnd::kEnded) {
          ended = true;
          result = r.err;
          return false;
        }
        boundary = r.boundary;
        position = r.position;
        return true;
      });
  if (ended) return result;

  // From the last piece vouched for on, in place: a fresh read of the file
  // from where its walk stopped.
  edi::FdSource source(input.fd, input.name, boundary);
  edi::SegmentReader reader = edi::SegmentReader::Continue(source, like);
  structure::Walker rest_walker(reader, *walker.root(), position);
  return WalkContacts(rest_walker, doc, doc.Texts(), in_place);
}

}  // namespace document
