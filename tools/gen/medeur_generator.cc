/*
 * Builds one interchange in a single forward pass from a seeded random generator and hands it to
 * the caller's sink in chunks. Generate makes an InterchangeWriter, whose Run writes the header,
 * practitioners, patient and episodes before the contacts, since contacts refer back to
 * practitioner numbers and episode anchors. Segments go through Seg, which terminates, counts and
 * buffers them; the size limit and the trailer rely on those counts. All random choices draw from
 * one shared state, so adding, removing or moving a draw shifts the later ones and changes what a
 * seed produces.
 */
#include "tools/gen/medeur_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace edigen {

namespace {

// splitmix64: small, fast and the same everywhere (the standard library's
// distributions are not).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The state advances by a fixed step and only the copy in z is mixed, so a result never feeds
    // back into the state. The unsigned arithmetic wraps by definition.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, n).
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
  // A number in [lo, hi].
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint64_t>(hi - lo + 1))); }
  // True with probability percent/100.
  bool Chance(int percent) { return Below(100) < static_cast<uint64_t>(percent); }
  // The result refers into items. When the array is a temporary, as for PDI in Patient, it must be
  // used within the same expression.
  template <class T, size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }

 private:
  uint64_t state_;
};

// Texts are written as Latin-1 bytes: \xE9 is e with an acute accent, etc.
const std::array<const char*, 16> kLastNames = {"Jansen",   "de Vries", "Bakker",   "Visser",   "Smit",       "Meijer",
                                                "de Boer",  "Mulder",   "de Groot", "Bos",      "\xD6zdemir", "Peters",
                                                "Hendriks", "van Dijk", "Dekker",   "M\xFCller"};
// A hex escape takes in as many hex digits as follow it. These literals work because the next
// letter is never a digit or a to f; a name that breaks this needs its literal split after the
// escape.
const std::array<const char*, 12> kFirstNames = {"Jan",      "Geertje", "Pieter",  "Anna",  "Ren\xE9", "Zo\xEB",
                                                 "Mohammed", "Sanne",   "Jo\xEBl", "Fatma", "Kees",    "Ineke"};
const std::array<const char*, 8> kStreets = {"Kerkstraat",  "Lindelaan",   "Stationsplein", "Dorpsweg",
                                             "Molenstraat", "Parallelweg", "Beukenlaan",    "Havenkade"};
const std::array<const char*, 8> kCities = {"Amersfoort", "Utrecht",   "Zwolle",           "Leeuwarden",
                                            "Den Haag",   "Groningen", "'s-Hertogenbosch", "Hengelo"};
const std::array<const char*, 5> kSystems = {"MEDICOM", "PROMEDICO", "MICROHIS", "OMNIHIS", "HISX"};

struct Diagnosis {
  const char* icpc;
  const char* title;
};
const std::array<Diagnosis, 10> kDiagnoses = {{{"K86", "Hypertensie zonder orgaanbeschadiging"},
                                               {"N01", "Hoofdpijn"},
                                               {"L03", "Lage rugpijn"},
                                               {"T90", "Diabetes mellitus type 2"},
                                               {"R96", "Astma"},
                                               {"P76", "Depressie"},
                                               {"S88", "Contacteczeem"},
                                               {"L86", "Lumbosacraal radiculair syndroom"},
                                               {"K74", "Angina pectoris"},
                                               {"R74", "Acute infectie bovenste luchtwegen"}}};

struct Medicine {
  const char* hpk;
  const char* name;
};
// Few medicines, so that prescriptions repeat and fold.
const std::array<Medicine, 8> kMedicines = {{{"2167751", "PARACETAMOL TABLET 500MG"},
                                             {"1127640", "METOPROLOLSUCCINAAT 50MG TABLET MGA"},
                                             {"1540343", "NAPROXEN TABLET 250MG"},
                                             {"1021621", "METFORMINE TABLET 500MG"},
                                             {"1305662", "SALBUTAMOL AEROSOL 100UG/DO"},
                                             {"2013584", "OMEPRAZOL CAPSULE MSR 20MG"},
                                             {"1442015", "AMOXICILLINE CAPSULE 500MG"},
                                             {"1894668", "HYDROCORTISON CREME 1%"}}};
const std::array<const char*, 6> kInstructions = {
    "1 maal daags 1 tablet", "3 maal daags 1 tablet", "zo nodig max 6 per dag", "2 maal daags dun aanbrengen", "3DD1",
    "1+1 bij het eten"};

// These texts are stored raw, some with apostrophes, plus signs, colons and question marks. Ftx
// releases them when it writes, so an entry must not carry release characters of its own.
const std::array<const char*, 12> kJournalTexts = {
    "Sinds een week drukkende hoofdpijn, vooral 's ochtends. Geen misselijkheid.",
    "RR 152/94 mmHg, pols 72 regulair.",
    "Neurologisch geen uitval.",
    "Pati\xEBnte voelt zich beter; controle over 4 weken.",
    "Acute lage rugpijn na tillen. Las\xE8gue links positief bij 60 graden.",
    "Uitleg, pijnstilling, verwijzing fysiotherapie.",
    "Hoest sinds 5 dagen, geen koorts. Auscultatie: geen bijzonderheden.",
    "Glucose nuchter verhoogd; leefstijladvies gegeven.",
    "Eczeem handen, vochtig werk (kapper).",
    "Telefonisch: klachten verdwenen <na 3 dagen> & slaapt goed.",
    "Waarde 5+3=8 (rekenvoorbeeld): test? ja: zeker.",
    "Verwijzing cardioloog i.v.m. pijn op de borst bij inspanning."};

// The bounds lo and hi are both inclusive and give whole numbers, so lo must not exceed hi. An
// empty unit is allowed.
struct MeasurementKind {
  const char* name;
  const char* unit;
  int lo, hi;
};
const std::array<MeasurementKind, 6> kMeasurements = {{{"Systolische bloeddruk (", "mmHg", 100, 190},
                                                       {"Diastolische bloeddruk (", "mmHg", 60, 110},
                                                       {"Glucose nuchter (", "mmol/l", 4, 12},
                                                       {"Cholesterol/HDL-ratio", "", 2, 8},
                                                       {"Gewicht", "kg", 50, 120},
                                                       {"Hartfrequentie (", "/min", 50, 110}}};

const std::array<const char*, 5> kContactKinds = {"Consult", "Telefonisch consult", "Visite", "overig", "OVERIG"};

// s with the release character inserted before each service character.
std::string Released(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 4);
  for (char c : s) {
    if (c == '+' || c == ':' || c == '\'' || c == '?') out += '?';
    out += c;
  }
  return out;
}

// Holds references to the options and the sink, so both must outlive it. Counters and buffer are
// never reset, so one object serves one Run.
class InterchangeWriter {
 public:
  InterchangeWriter(const GeneratorOptions& o, const std::function<void(std::string_view)>& sink)
      : o_(o), sink_(sink), rng_(o.seed) {}

  void Run();

 private:
  // One segment from data elements whose service characters are released.
  void Seg(std::initializer_list<std::string> elements) {
    // Elements arrive with their component colons already in place, so Seg cannot release anything
    // itself; callers pass outside text through Released first. An empty string still takes its
    // position: {"S11", "1", "N", ""} gives S11+1+N+'.
    bool first = true;
    for (const std::string& e : elements) {
      if (!first) buf_ += '+';
      buf_ += e;
      first = false;
    }
    buf_ += '\'';
    // crlf is tested first and wins whatever newlines says.
    if (o_.crlf) {
      buf_ += "\r\n";
    } else if (o_.newlines) {
      buf_ += '\n';
    }
    ++segments_;
    // Draining only after a complete segment keeps each chunk ending on a segment boundary. A
    // chunk can therefore pass 65536 bytes by part of its last segment.
    if (buf_.size() >= 65536) Drain();
  }
  void Drain() {
    written_ += buf_.size();
    // The sink sees a view of buf_, which is cleared right after, so it must write or copy the
    // bytes before it returns. Size stays the same across a drain because written_ has just taken
    // over the buffered count.
    sink_(buf_);
    buf_.clear();
  }
  uint64_t Size() const { return written_ + buf_.size(); }

  std::string Date(int year_lo, int year_hi) {
    char d[16];
    // Days stop at 28 so that the date exists in each month, February included. Zero padding keeps
    // eight digits for four-digit years: 2003, 4 and 9 give 20030409.
    std::snprintf(d, sizeof d, "%04d%02d%02d", rng_.Between(year_lo, year_hi), rng_.Between(1, 12),
                  rng_.Between(1, 28));
    return d;
  }
  // Built as text so that leading zeros survive and the length is exactly n.
  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng_.Below(10));
    return s;
  }
  // Free text split in parts of at most 70 bytes, as FTX carries it; a part
  // of exactly 70 bytes now and then.
  void Ftx(const std::string& subject, std::string_view text) {
    std::string parts;
    size_t pos = 0;
    int n = 0;
    // Five parts hold at most 350 bytes; text beyond that is dropped. Empty text still writes the
    // segment, with an empty last element.
    while (pos < text.size() && n < 5) {
      // The length is measured before releasing, so a cut never separates a release character from
      // the one it protects. A part can thus take more than 70 bytes in the output.
      size_t len = std::min<size_t>(70, text.size() - pos);
      if (n > 0) parts += ':';
      parts += Released(text.substr(pos, len));
      pos += len;
      ++n;
    }
    Seg({"FTX", subject, "", "", parts});
  }
  std::string Sentence() {
    std::string s = rng_.Pick(kJournalTexts);
    if (rng_.Chance(15)) s += std::string(" ") + rng_.Pick(kJournalTexts);
    // The resize pads a short text with dots or cuts a long one, so Ftx's first cut falls just
    // before the added words. "Neurologisch geen uitval." has 25 bytes and gets 45 dots.
    if (rng_.Chance(5)) {
      // A first part of exactly 70 bytes runs on into the next without a space.
      s.resize(70, '.');
      s += "vervolg van de zin";
    }
    return s;
  }

  void Practitioners();
  void Patient();
  void Episodes();
  void Contact(uint64_t n);

  const GeneratorOptions& o_;
  const std::function<void(std::string_view)>& sink_;
  Rng rng_;
  std::string buf_;
  uint64_t written_ = 0;
  // Counts calls to Seg, so UNB is included and the UNA string is not.
  uint64_t segments_ = 0;
  int practitioners_ = 0;
  // Filled by Episodes and must not be empty when Contact runs, since Contact indexes it without a
  // check.
  std::vector<std::string> episode_anchors_;
};

void InterchangeWriter::Practitioners() {
  // Sender, recipient, GP, pharmacy, others (one of them a second GP).
  const char* qualifiers[] = {"MS", "MR", "GP", "PH", "BV", "GP", "ZZ", "BV"};
  // Gives 5 to 8, and 8 is the length of qualifiers, so a higher count needs more entries there.
  // The minimum of 5 guarantees that MS, MR, GP and PH are present, which the tests expect.
  int count = 5 + static_cast<int>(rng_.Below(4));
  for (int i = 0; i < count; ++i) {
    std::string anchor = std::to_string(++practitioners_);
    Seg({"S01", anchor});
    std::string q = qualifiers[i];
    std::string agb = rng_.Chance(10) ? "00000000" : Digits(8);
    std::string name;
    if (q == "PH") {
      // Only the street is released; the colons added after it are component separators and must
      // stay bare.
      name = "Apotheek " + Released(rng_.Pick(kStreets)) + ":::";
    } else {
      name = Released(rng_.Pick(kLastNames)) + ":" + std::string(1, static_cast<char>('A' + rng_.Below(26))) +
             ".:" + (rng_.Chance(30) ? "van" : "");
    }
    Seg({"NAD", q, agb + ":AGB", "", name});
    if (rng_.Chance(20)) {
      Seg({"ADR", ":PO", ":" + std::to_string(rng_.Between(1, 9999)), Released(rng_.Pick(kCities)), Digits(4) + "AB"});
    } else {
      Seg({"ADR", ":1", ":" + Released(rng_.Pick(kStreets)) + ":" + std::to_string(rng_.Between(1, 200)),
           Released(rng_.Pick(kCities)), Digits(4) + "KL"});
    }
    Seg({"COM", "0" + Digits(2) + "-" + Digits(7) + ":TE", "0" + Digits(2) + "-" + Digits(7) + ":FX",
         "06-" + Digits(8) + ":09"});
  }
}

void InterchangeWriter::Patient() {
  Seg({"S02", "1"});
  // Released before its first byte is used as the initial, so a first name must not begin with a
  // service character, or the initial would be a lone question mark. The initial comes from this
  // name even when FN carries GEENROEPNAAM.
  std::string first = Released(rng_.Pick(kFirstNames));
  Seg({"PNA", "PAT", "P" + Digits(6) + "::" + Digits(9), "", "LN:" + Released(rng_.Pick(kLastNames)),
       "SN:" + Released(rng_.Pick(kLastNames)), "TI:", "FN:" + (rng_.Chance(10) ? "GEENROEPNAAM" : first),
       "IN:" + first.substr(0, 1) + "."});
  Seg({"DTM", "329:" + Date(1930, 2020) + ":102"});
  Seg({"PDI", std::to_string(rng_.Pick(std::array<int, 4>{0, 1, 2, 9}))});
  Seg({"ADR", ":1", ":" + Released(rng_.Pick(kStreets)) + ":" + std::to_string(rng_.Between(1, 200)) + "a",
       Released(rng_.Pick(kCities)), Digits(4) + "CV"});
  Seg({"COM", "0" + Digits(2) + "-" + Digits(7) + ":TE", "06-" + Digits(8) + ":09",
       "p" + Digits(3) + "@example.nl:EM"});
  Ftx("ZZZ", "Verzekeraar: Zilveren Kruis");
  Ftx("ZZZ", "Polisnummer: " + Digits(9));
  // At 73 bytes this text is split, leaving "ig." as the second part, so each patient has a
  // divided FTX and Latin-1 letters whatever the seed.
  Ftx("ZZZ", "Allergie\xEBn en intoleranties zie episodelijst. Pati\xEBnte woont zelfstandig.");
  Ftx("ZZZ", "Contactpersoon: dochter, 06-" + Digits(8));
}

void InterchangeWriter::Episodes() {
  // EPI stands three times to be drawn three times in eight, the others once in eight. The bound
  // of 8 in the draw below must match the length of this array.
  const char* kinds[] = {"PRO", "EPI", "EPI", "EPI", "CI", "FAM", "MAR", "VAC"};
  uint64_t contacts = o_.size > 0 ? o_.size / 1000 : o_.contacts;  // about 1 KB per contact
  // Episodes grow with the contacts, by one per ten and at most 200. For 20 contacts this gives 4
  // to 11 plus 2, so 6 to 13; for a size of 10M the cap applies and gives 204 to 211. The minimum
  // is taken in 64 bits, before the narrowing cast.
  int count = 4 + static_cast<int>(rng_.Below(8)) + static_cast<int>(std::min<uint64_t>(contacts / 10, 200));
  for (int i = 0; i < count; ++i) {
    std::string anchor = "E" + std::to_string(i + 1);
    episode_anchors_.push_back(anchor);
    Seg({"S03", anchor, kinds[rng_.Below(8)]});
    Seg({"DTM", "194:" + Date(2000, 2023) + ":102"});
    if (rng_.Chance(30)) Seg({"DTM", "206:" + Date(2000, 2023) + ":102"});
    int entries = 1 + static_cast<int>(rng_.Below(2));
    for (int e = 0; e < entries; ++e) {
      Seg({"S04", std::to_string(e + 1)});
      const Diagnosis& d = rng_.Pick(kDiagnoses);
      const char* qualifier = rng_.Chance(15) ? "MED" : "DI";
      Seg({"CIN", qualifier, std::string(d.icpc) + ".00:ICPC1V00::" + Released(d.title)});
      // The title goes in raw here, unlike in CIN above, because Ftx releases its text itself;
      // releasing it twice would leave stray question marks in the value.
      if (rng_.Chance(70)) Ftx("ZZZ", rng_.Chance(20) ? std::string(d.title) : Sentence());
    }
  }
}

void InterchangeWriter::Contact(uint64_t n) {
  std::string date = Date(2000, 2023);
  Seg({"S06", std::to_string(n), ":::" + Released(rng_.Pick(kContactKinds))});
  Seg({"DTM", "193:" + date + ":102"});
  // Practitioners must have run: its anchors are numbered from 1 to practitioners_, so each number
  // drawn here exists.
  Seg({"RFF", "G1:" + std::to_string(rng_.Between(1, practitioners_))});
  // Draws anew at each call, so lines of one contact can belong to different episodes.
  auto episode = [&] { return episode_anchors_[rng_.Below(episode_anchors_.size())]; };
  // Only the first two letters, S and O, are drawn below. E and P are written by the S09 and S10
  // groups instead.
  const char* soep = "SOEP";
  int lines = static_cast<int>(rng_.Below(3));
  for (int i = 0; i < lines; ++i) {
    Seg({"S07", std::to_string(i + 1), std::string(1, soep[rng_.Below(2)])});
    Ftx("ZZZ", Sentence());
    if (rng_.Chance(30)) Ftx("ZZZ", Sentence());
    Seg({"RFF", "G3:" + episode()});
  }
  int results = rng_.Chance(30) ? 1 + static_cast<int>(rng_.Below(3)) : 0;
  for (int i = 0; i < results; ++i) {
    const MeasurementKind& m = rng_.Pick(kMeasurements);
    Seg({"S08", std::to_string(i + 1)});
    Seg({"INV", "1", ":::" + Released(m.name)});
    Seg({"RSL", "NV", std::to_string(rng_.Between(m.lo, m.hi)), "", std::string(":::") + Released(m.unit),
         std::to_string(rng_.Below(2))});
    if (rng_.Chance(20)) Ftx("ZZZ", "Gemiddelde van drie metingen.");
    Seg({"RFF", "G3:" + episode()});
  }
  if (rng_.Chance(50)) {
    Seg({"S09", "1", "E"});
    Ftx("ZZZ", Sentence());
    Seg({"RFF", "G3:" + episode()});
  }
  if (rng_.Chance(50)) {
    Seg({"S10", "1", "P"});
    Ftx("ZZZ", Sentence());
  }
  int prescriptions = rng_.Chance(60) ? 1 + static_cast<int>(rng_.Below(3)) : 0;
  for (int i = 0; i < prescriptions; ++i) {
    bool chronic = rng_.Chance(30);
    std::string instructions = rng_.Pick(kInstructions);
    if (rng_.Chance(8)) {
      // A magistral preparation: codes from SPC, the name from the recipe line.
      Seg({"S11", std::to_string(i + 1)});
      Seg({"CLI", "MAG", ":::"});
      Seg({"SPC", "1", Digits(5) + ":GPK"});
      Ftx("LIN", "Med: Cetomacrogolcr\xE8me met 10% ureum " + instructions);
      Ftx("MAG", "Ureum 10%");
      Ftx("MAG", "Cetomacrogolcr\xE8me FNA ad 100 g");
      Ftx("PRE", instructions);
      Seg({"QTY", "TOT:1"});
    } else {
      const Medicine& m = rng_.Pick(kMedicines);
      Seg({"S11", std::to_string(i + 1), chronic ? "C" : "N", rng_.Chance(5) ? "B" : ""});
      Seg({"CLI", "VRS", std::string(m.hpk) + ":HPK::" + Released(m.name)});
      Seg({"QTY", "46:" + std::to_string(rng_.Between(1, 12) * 10)});
      if (chronic && rng_.Chance(50)) Seg({"QTY", "ITC:1"});
      if (rng_.Chance(10)) Seg({"QTY", "AED:" + std::to_string(rng_.Between(1, 90) * 1000)});
      // Reuses the date of the contact, while the 36 date below is drawn independently of it.
      Seg({"DTM", "7:" + date + ":102"});
      if (rng_.Chance(70)) Seg({"DTM", "36:" + Date(2000, 2024) + ":102"});
      if (rng_.Chance(60)) Ftx("LIN", std::string("Med: ") + m.name + " " + instructions + ".");
      Ftx("PRE", instructions);
    }
    // Both kinds of prescription end with this segment, so it stays outside the branches.
    Seg({"SPR", "PRS", Digits(8)});
  }
}

void InterchangeWriter::Run() {
  if (o_.una) {
    // Written straight to the buffer so that it is not counted as a segment, though its bytes do
    // count towards the size. The characters it announces are the ones Seg and Released have built
    // in; they must change together.
    buf_ += "UNA:+.? '";
    if (o_.crlf) {
      buf_ += "\r\n";
    } else if (o_.newlines) {
      buf_ += '\n';
    }
  }
  // The same reference opens the interchange in UNB, is repeated in BGM and closes it in UNZ, so
  // it is drawn once.
  std::string ref = "MED" + Digits(5);
  Seg({"UNB", Released(o_.syntax) + ":3", Digits(8) + ":30", Digits(8) + ":30", "211201:1230", ref});
  uint64_t before_unh = segments_;
  Seg({"UNH", "1", "MEDEUR:1:1:LH"});
  Seg({"BGM", "EUR", ref, "9"});
  // Drawn even when the options name a system, so that setting one leaves the later draws for the
  // seed unchanged.
  std::string his = rng_.Pick(kSystems);
  Seg({"RFF", "HIS:" + Released(o_.his.empty() ? his : o_.his)});
  Seg({"DTM", "137:" + Date(2015, 2023) + "1230:203"});
  Practitioners();
  Patient();
  Episodes();
  for (uint64_t n = 1;; ++n) {
    // The size is tested between contacts, so output ends past it by up to one contact plus the
    // trailer. If the earlier groups already reach it, or contacts is 0, no contact is written.
    if (o_.size > 0 ? Size() >= o_.size : n > o_.contacts) break;
    Contact(n);
  }
  // Evaluated before Seg counts UNT, hence the 1 added. With UNB alone before UNH, 100 segments so
  // far give 99 from UNH on, and UNT reports 100.
  Seg({"UNT", std::to_string(segments_ - before_unh + 1), "1"});
  Seg({"UNZ", "1", ref});
  // Hands over what is left below the drain threshold; without it the end of the interchange would
  // be lost.
  Drain();
}

}  // namespace

void Generate(const GeneratorOptions& options, const std::function<void(std::string_view)>& sink) {
  InterchangeWriter(options, sink).Run();
}

bool ParseSize(std::string_view text, uint64_t* size) {
  if (text.empty()) return false;
  uint64_t unit = 1;
  switch (text.back()) {
    case 'k':
    case 'K':
      unit = 1ull << 10;
      break;
    case 'm':
    case 'M':
      unit = 1ull << 20;
      break;
    case 'g':
    case 'G':
      unit = 1ull << 30;
      break;
    default:
      break;
  }
  if (unit != 1) text.remove_suffix(1);
  // A lone unit such as "M" is empty by now and fails. Twelve digits keep n below 10^12 before the
  // unit is applied.
  if (text.empty() || text.size() > 12) return false;
  uint64_t n = 0;
  for (char c : text) {
    // Signs, spaces and decimal points fail here too. *size is set only on success: "64K" leaves n
    // at 64 and stores 64 * 1024 = 65536.
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  *size = n * unit;
  return true;
}

}  // namespace edigen
