/*
 * Reads configuration text into Settings. ApplyConfigText first clears the area table and the
 * F-key titles and commands, and puts most settings back to their defaults. It then hands each
 * line to ApplyLine, which upper-cases a trimmed copy, finds the first key the line holds and
 * stores its value. Drive paths become area records until kMaxAreas is reached. SplitFields and
 * FieldText cut comma-separated values into 1-based spans for the key-command and viewer lines.
 */
#include "core/config.h"

#include <cmath>
#include <cstdlib>

#include "core/diz.h"
#include "core/text.h"
#include "core/textlines.h"
#include "platform/dos.h"

namespace sk {

namespace {

// The value of a key line: the text after the first colon, leading blanks removed.
std::string ValueOf(std::string_view line) {
  // Only the first colon splits, so later colons stay in the value: "F1DIR: C:\UP" gives "C:\UP".
  size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string() : LTrim(line.substr(colon + 1));
}

bool Has(const std::string& u, const char* key) {
  return u.find(key) != std::string::npos;
}

char FirstChar(const std::string& s, char fallback = ' ') {
  return s.empty() ? fallback : s[0];
}

std::string RemoveTrailingBackslash(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

void KeyCommandLine(const std::string& u, const std::string& r, int n, KeyCommand& kc) {
  if (n >= 13 || n < 0) return;
  // SplitFields rewrites its argument, so each copy is cut apart: uu gives the upper-cased flags
  // in fields 3 to 5, and rr gives the title and command in their written case.
  std::string uu = u, rr = r;
  FieldSpans fu = SplitFields(uu);
  FieldSpans fr = SplitFields(rr);
  kc.Title = Trim(FieldText(rr, fr, 1)).substr(0, 40);
  // Commands keep their case: the host's commands are case-sensitive.
  kc.Command = Trim(FieldText(rr, fr, 2));
  kc.ArgMode = FirstChar(LTrim(FieldText(uu, fu, 3)));
  kc.Pause = FirstChar(LTrim(FieldText(uu, fu, 4)));
  kc.Reload = FirstChar(LTrim(FieldText(uu, fu, 5)));
}

// Returns false when the area table is full and the rest of the file must not be read.
bool AreaLine(ConfigReader& rd, std::string u) {
  if (rd.c.AreaCount == kMaxAreas) {
    rd.too_many = true;
    return false;
  }
  u = RemoveTrailingBackslash(std::move(u));
  // The pre-increment puts the first area in Areas[1], not Areas[0].
  auto& a = rd.c.Areas[static_cast<size_t>(++rd.c.AreaCount)];
  a.Path = u;
  // The name is the last part of the upper-cased path, cut to 8 characters: "C:\FILES\UPLOADS"
  // gives "UPLOADS". A root such as "C:\", already shortened to "C:", stays as it is.
  a.Name = u.size() > 3 ? u.substr(u.rfind('\\') + 1).substr(0, 8) : u;
  a.HasPrivate = false;
  return true;
}

// Applies one line; false stops the reading.
bool ApplyLine(ConfigReader& rd, const std::string& raw) {
  auto& c = rd.c;
  std::string r = Trim(raw);
  std::string u = Upper(r);
  // Blank lines and lines that start with an apostrophe are comments.
  if (u.empty() || u[0] == '\'') return true;
  std::string value = ValueOf(u);
  // Keys may sit anywhere in the line and are tested in this order, so the first match wins.
  // "PFILELIST:" holds "FILELIST:", which is why FILELIST must start its line.
  if (Has(u, "ORPHANCOMMENT:")) {
    // The value is read from raw, not u, so it keeps its letter case.
    c.OrphanComment = Trim(ValueOf(raw));
  } else if (Has(u, "BOARDNAME:")) {
    c.BoardName = Trim(ValueOf(raw));
  } else if (Has(u, "USEDIZ:")) {
    c.UseDiz = FirstChar(value, 'Y') != 'N';
  } else if (Has(u, "TRACKDRIVE:")) {
    // Only the first letter counts: "D:\X" gives "D:". An empty value gives "::", and that, a
    // drive that sorts below "C" or one that dir_exists rejects all fall back to start_drive.
    c.TrackDrive = std::string(1, FirstChar(value, ':')) + ":";
    if (c.TrackDrive == "::" || !rd.dir_exists(c.TrackDrive) || c.TrackDrive < "C")
      c.TrackDrive = rd.start_drive;
    // Runs after every TRACKDRIVE line, since dir_exists may have changed that drive's directory.
    if (rd.back_to_start) rd.back_to_start();
  } else if (Has(u, "F1DIR:")) {
    c.F1Dir = RemoveTrailingBackslash(value.substr(0, 50));
  } else if (u.rfind("FILELIST:", 0) == 0) {
    // Only a plain name: a path or a NUL would send every area's list somewhere else.
    if (IsValid83(value)) c.ListNames[1] = value;
  } else if (Has(u, "EDITMODE:")) {
    c.InsertMode = value == "INSERT";
  } else if (Has(u, "PRVTFILES:")) {
    std::string v = value.substr(0, 50);
    // Y gives mode -1. Any other value sorting above "B" is taken as a directory and gives mode 1
    // only when dir_exists accepts it; the rest give mode 0 with no directory.
    if (!v.empty() && v[0] == 'Y') {
      c.PrivateMode = -1;
    } else if (v > "B") {
      v = RemoveTrailingBackslash(v);
      if (rd.dir_exists(v)) {
        c.PrivateDir = v;
        c.PrivateMode = 1;
      } else {
        c.PrivateMode = 0;
        c.PrivateDir.clear();
      }
    } else {
      c.PrivateMode = 0;
      c.PrivateDir.clear();
    }
  } else if (Has(u, "PFILELIST:")) {
    if (IsValid83(value)) c.ListNames[2] = value;
  } else if (Has(u, "RECORDLEN:")) {
    // Only the first three characters are read, then clamped to 80..256: "1000" reads as 100, and
    // "40" becomes 80.
    long n = std::lround(ValOf(value.substr(0, 3)));
    c.RecordLen = n < 80 ? 80 : n > 256 ? 256 : static_cast<int>(n);
  } else if (Has(u, "DLCHARACTER:")) {
    c.DlChar = FirstChar(value, '[');
  } else if (Has(u, "EXEDITOR:")) {
    c.ExEditor = ValueOf(r);
  } else if (Has(u, "ZIPVIEWER:")) {
    std::string rr = r;
    FieldSpans f = SplitFields(rr);
    // A line with no command keeps the viewer usable.
    if (!Trim(FieldText(rr, f, 1)).empty()) c.ZipViewer = FieldText(rr, f, 1);
    for (int k = 1; k <= 3; ++k) {
      // Field k+1 is absent when its start is 0, and then the option keeps its value. A present
      // field gives its first letter, upper-cased, or a blank when the field is empty.
      if (f[static_cast<size_t>(k)].first > 0) {
        c.ZipOptions[static_cast<size_t>(k - 1)] =
            Upper(std::string(1, FirstChar(LTrim(FieldText(rr, f, k + 1)))))[0];
      }
    }
  } else if (Has(u, "SWAPSK:")) {
    c.SwapShell = FirstChar(value, 'N');
  } else if (Has(u, "SWAPFILE:")) {
    c.SwapFile = ValueOf(r);
  } else if (Has(u, "MULTILINE:")) {
    c.MultiLine = FirstChar(value, 'Y') != 'N';
  } else if (Has(u, "MAXRECORDS:")) {
    // Never below the default: a list that loads without the key still loads with it.
    double n = ValOf(value);
    // A value below the default, including 0 for text without a number, becomes the default; a
    // value above kMaxRecordsLimit is capped.
    c.MaxRecords = n < kDefaultMaxRecords ? kDefaultMaxRecords
                   : n > kMaxRecordsLimit ? kMaxRecordsLimit
                                          : static_cast<int>(std::lround(n));
  } else if (u[0] == 'F' && Has(u, "KEY:")) {
    // The two characters after F give the number: "F10KEY:" reads 10, and "F1KEY:" reads "1K" as
    // 1.
    int n = static_cast<int>(ValOf(u.substr(1, 2)));
    if (n >= 0 && n < 13) KeyCommandLine(u, r, n, c.FKeyCommands[static_cast<size_t>(n)]);
  } else if (u[0] == '@' && Has(u, "KEY:")) {
    // The number starts two characters after @: "@F3KEY:" reads "3K" as 3.
    int n = static_cast<int>(ValOf(u.size() > 2 ? u.substr(2, 2) : std::string()));
    if (n >= 0 && n < 13) KeyCommandLine(u, r, n, c.AltKeyCommands[static_cast<size_t>(n)]);
  } else if (u.size() >= 3 && u.compare(1, 2, ":\\") == 0 && u.size() <= 50) {
    return AreaLine(rd, u);
  }
  return true;
}

}  // namespace

// Blanks are dropped first, so "1 2" reads 12. Then an optional sign, digits and one dot are kept
// up to the first other character: "-3.5.1" gives -3.5, and "x7" gives 0.
double ValOf(std::string_view s) {
  std::string t;
  for (char ch : s) {
    if (ch != ' ') t += ch;  // VAL skips blanks anywhere
  }
  size_t i = 0;
  std::string num;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) num += t[i++];
  bool dot = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      num += t[i];
    } else if (t[i] == '.' && !dot) {
      dot = true;
      num += t[i];
    } else {
      break;
    }
  }
  return num.empty() ? 0.0 : std::strtod(num.c_str(), nullptr);
}

// Spans are 1-based: "K: x,y" becomes text "x,y" with spans {1,1} and {3,1}. An empty value leaves
// every span {0,0}, and text after a fifth comma is dropped.
FieldSpans SplitFields(std::string& text) {
  text = ValueOf(text);
  FieldSpans spans{};
  if (text.empty()) return spans;
  int len = static_cast<int>(text.size());
  int start = 1, search = 1;
  for (size_t k = 0; k < 5; ++k) {
    size_t found =
        search <= len ? text.find(',', static_cast<size_t>(search - 1)) : std::string::npos;
    if (found == std::string::npos) {
      spans[k] = {start, len - start + 1};
      break;
    }
    int comma = static_cast<int>(found) + 1;
    spans[k] = {start, comma - start};
    start = comma + 1;
    search = comma + 2;
  }
  return spans;
}

std::string FieldText(const std::string& text, const FieldSpans& spans, int k) {
  auto [start, len] = spans[static_cast<size_t>(k - 1)];
  // An absent field (start 0), an empty field or a start past the text's end gives an empty
  // string.
  if (start <= 0 || len <= 0 || static_cast<size_t>(start - 1) >= text.size()) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(len));
}

void ApplyConfigText(ConfigReader& r, const std::string& bytes) {
  auto& c = r.c;
  for (auto& a : c.Areas) a = AreaRecord{};
  c.AreaCount = 0;
  // Only the title and command are cleared, and only in the F-key table.
  for (auto& k : c.FKeyCommands) k.Title.clear(), k.Command.clear();
  Settings defaults;
  c.TrackDrive = r.start_drive;
  c.BoardName.clear();
  c.ListNames = defaults.ListNames;
  c.InsertMode = false;
  c.PrivateMode = 0;
  c.RecordLen = defaults.RecordLen;
  c.DlChar = defaults.DlChar;
  c.ExEditor.clear();
  c.ZipViewer = "unzip -v";
  c.ZipOptions = defaults.ZipOptions;
  c.SwapShell = defaults.SwapShell;
  c.SwapFile = defaults.SwapFile;
  c.UseDiz = defaults.UseDiz;
  c.MultiLine = defaults.MultiLine;
  c.MaxRecords = defaults.MaxRecords;
  r.too_many = false;
  for (const auto& line : SplitLines(bytes)) {
    // ApplyLine returns false only when the area table is full, which skips all later lines.
    if (!ApplyLine(r, line)) break;
  }
  // The default description goes behind a name and a counter on one list line, which is no
  // longer than a record: a longer text would make a line no editor takes.
  const size_t room = static_cast<size_t>(c.RecordLen) - kAppendedIndent;
  if (c.OrphanComment.size() > room) c.OrphanComment = Trim(c.OrphanComment.substr(0, room));
}

}  // namespace sk
