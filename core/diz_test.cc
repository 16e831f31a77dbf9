// Descriptions from archives the tests write with libarchive, and the lines appended for them.
#include "core/diz.h"

#include <archive.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/faulty_sys.h"
#include "platform/sys.h"
#include "tests/support/archives.h"
#include "tests/support/temp_tree.h"

namespace sk::test {
namespace {

// Three CR LF-ended lines, the way a description member holds them; the second begins with two
// blanks of its own.
const char* kDiz =
    "COOLTOOL v1.0 - does cool things\r\n"
    "  for the discerning sysop\r\n"
    "Shareware, $10\r\n";
// What kDiz becomes. Line ends are gone, and each line after the first is led by 18 blanks, so it
// stands under the first line's text. The first line of an unlisted entry has 12 for the name, a
// blank, "[00]" and a blank before that text.
const std::vector<std::string> kDizLines{"COOLTOOL v1.0 - does cool things",
                                         std::string(18, ' ') + "  for the discerning sysop",
                                         std::string(18, ' ') + "Shareware, $10"};

class Diz : public testing::Test {
 protected:
  // The description of an upload holding these bytes.
  std::vector<std::string> Of(const std::string& bytes, int record_len = 256) {
    tree.Add({.path = "UP.ZIP", .contents = bytes});
    return ArchiveDescription(tree.Path("UP.ZIP"), record_len);
  }
  TempTree tree;
};

// Each case writes the same three members with FILE_ID.DIZ in the middle. The description must
// come out identical whatever format or filter holds it.
TEST_F(Diz, EveryFormatAndCompressionThatCanBeWritten) {
  struct Case {
    const char* what;
    ArchiveKind kind;
  };
  // The empty ArchiveKind takes its defaults, which this case's label calls a deflated zip.
  const Case cases[] = {
      {"zip, deflated", {}},
      {"zip, stored", {ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE, "zip:compression=store"}},
      {"tar", {ARCHIVE_FORMAT_TAR_USTAR}},
      {"tar.gz", {ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_GZIP}},
      {"tar.bz2", {ARCHIVE_FORMAT_TAR_GNUTAR, ARCHIVE_FILTER_BZIP2}},
      {"tar.xz", {ARCHIVE_FORMAT_TAR_USTAR, ARCHIVE_FILTER_XZ}},
      {"tar.Z", {ARCHIVE_FORMAT_TAR_USTAR, ARCHIVE_FILTER_COMPRESS}},
      {"tar.zst", {ARCHIVE_FORMAT_TAR_USTAR, ARCHIVE_FILTER_ZSTD}},
      {"7z", {ARCHIVE_FORMAT_7ZIP}},
      {"cpio", {ARCHIVE_FORMAT_CPIO_POSIX}},
  };
  for (const Case& c : cases) {
    std::string bytes =
        Archive({{"README.TXT", "read me"}, {"FILE_ID.DIZ", kDiz}, {"TOOL.EXE", "MZ"}}, c.kind);
    // Archive gives empty bytes when this libarchive cannot write the combination. That counts as
    // a failure here, unlike in the encryption test, which skips it.
    if (bytes.empty()) {
      ADD_FAILURE() << "libarchive cannot write " << c.what;
      continue;
    }
    EXPECT_EQ(Of(bytes), kDizLines) << c.what;
  }
}

// Each case is checked on the text itself and again from a one-member zip. ArchiveDescription must
// therefore give exactly what DescriptionLines gives.
TEST_F(Diz, TheTextBecomesListLines) {
  const std::string in(18, ' ');
  struct Case {
    const char* what;
    std::string diz;
    int record_len;
    std::vector<std::string> lines;
  };
  std::string many, twenty_lines;
  std::vector<std::string> first_twenty;
  for (int i = 1; i <= 25; ++i) {
    many += "line " + std::to_string(i) + "\n";
    if (i <= 20) first_twenty.push_back((i > 1 ? in : "") + "line " + std::to_string(i));
  }
  // With record_len 80 and the 18-character lead, 62 characters of text fit. A 300-character line
  // keeps 62 of them.
  const std::string long_line(300, 'x');
  const Case cases[] = {
      {"CP437 bytes kept, control bytes dropped",
       "\xC9\xCD\xBB Box \x01\x80\xFE\r\n\xBA\xB0\xDB",
       256,
       {"\xC9\xCD\xBB Box \x80\xFE", in + "\xBA\xB0\xDB"}},
      {"a tab is a blank; NUL, ESC and DEL never reach the list",
       std::string("Tool\tv1.0\0 by\x1b[31m me\x7f\r\n\t\tindented\t\r\n\0\r\nend", 43),
       256,
       {"Tool v1.0 by[31m me", in + "  indented", in + "end"}},
      {"empty", "", 256, {}},
      {"blanks and empty lines only", "  \r\n\r\n\t\r\n", 256, {}},
      {"leading empty lines skipped, leading blanks kept",
       "\r\n   \r\n   Centred title\r\nnext",
       256,
       {"   Centred title", in + "next"}},
      {"trailing blanks, tabs and empty lines dropped",
       "one  \t \r\ntwo   \r\n\r\n   \r\n",
       256,
       {"one", in + "two"}},
      {"an empty line inside would end the block: dropped",
       "one\r\n\r\nthree",
       256,
       {"one", in + "three"}},
      {"LF, lone CR, Ctrl-Z ends the text",
       "a\nb\rc\x1A"
       "SAUCE00 record",
       256,
       {"a", in + "b", in + "c"}},
      {"at most 20 lines", many, 256, first_twenty},
      {"cut so the list line fits RECORDLEN",
       long_line + "\r\n" + long_line,
       80,
       {std::string(62, 'x'), in + std::string(62, 'x')}},
      {"a cut that ends in blanks drops them",
       std::string(60, 'y') + "     z",
       80,
       {std::string(60, 'y')}},
  };
  for (const Case& c : cases) {
    // The direct call: text and record length straight to DescriptionLines, no archive involved.
    EXPECT_EQ(DescriptionLines(c.diz, c.record_len), c.lines) << c.what;
    EXPECT_EQ(Of(Archive({{"FILE_ID.DIZ", c.diz}}), c.record_len), c.lines)
        << c.what << " (from an archive)";
  }
}

// Each member list is written both as a pax tar and as the default zip. Only a top-level regular
// member named FILE_ID.DIZ or DESC.SDI may describe the upload. Entries with true as the third
// field are directories.
TEST_F(Diz, WhichMemberDescribes) {
  struct Case {
    const char* what;
    std::vector<Member> members;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"any letter case", {{"File_Id.Diz", "mixed"}}, {"mixed"}},
      {"DESC.SDI", {{"desc.sdi", "from sdi"}}, {"from sdi"}},
      {"FILE_ID.DIZ before DESC.SDI, wherever it stands",
       {{"DESC.SDI", "from sdi"}, {"A.TXT", "a"}, {"FILE_ID.DIZ", "from diz"}},
       {"from diz"}},
      {"tar's ./ prefix is the top level", {{"./FILE_ID.DIZ", "dotted"}}, {"dotted"}},
      {"not in a subdirectory", {{"SUB/", "", true}, {"SUB/FILE_ID.DIZ", "deep"}}, {}},
      {"not a directory of that name", {{"FILE_ID.DIZ/", "", true}, {"FILE_ID.DIZ/X", "x"}}, {}},
      {"not a longer name", {{"XFILE_ID.DIZ", "x"}, {"FILE_ID.DIZ.BAK", "y"}}, {}},
      {"no description file", {{"README.TXT", "read me"}}, {}},
  };
  for (const Case& c : cases) {
    std::string bytes = Archive(c.members, {ARCHIVE_FORMAT_TAR_PAX_RESTRICTED});
    // Writing a pax tar is required to work, so an empty result stops this test.
    ASSERT_FALSE(bytes.empty()) << c.what;
    EXPECT_EQ(Of(bytes), c.lines) << c.what << " (tar)";
    EXPECT_EQ(Of(Archive(c.members)), c.lines) << c.what << " (zip)";
  }
}

// kDizReadLimit newlines put the text just past the limit, so nothing is read. In the second
// member, "early" lies inside the limit and "late" lies far past it.
TEST_F(Diz, OnlyTheFirst64KiBOfTheMemberAreRead) {
  // Past the limit nothing counts, even when the text only begins there.
  std::string late(kDizReadLimit, '\n');
  EXPECT_EQ(Of(Archive({{"FILE_ID.DIZ", late + "too late"}})), std::vector<std::string>{});
  std::string big = "early\r\n" + std::string(200 * 1024, '\n') + "late";
  EXPECT_EQ(Of(Archive({{"FILE_ID.DIZ", big}})), std::vector<std::string>{"early"});
}

TEST_F(Diz, WhatIsNoArchiveHasNoDescription) {
  const std::string good = Archive({{"FILE_ID.DIZ", kDiz}, {"TOOL.EXE", std::string(5000, 'z')}});
  // Half of an archive whose second member is 5000 bytes. The cut falls inside that member, after
  // the description.
  std::string truncated = good.substr(0, good.size() / 2);
  // Cut short after the description: the archive is still damaged.
  std::string tgz = Archive({{"FILE_ID.DIZ", kDiz}, {"DATA.BIN", std::string(200000, 'q')}},
                            {ARCHIVE_FORMAT_TAR_USTAR});
  // FILE_ID.DIZ comes first, so halving this archive cuts only the 200000-byte member after it. An
  // empty result is still expected: a damaged archive gives nothing even when the description
  // itself was read.
  tgz = tgz.substr(0, tgz.size() / 2);
  // The stored text itself damaged: its CRC no longer matches.
  std::string stored = Archive({{"FILE_ID.DIZ", kDiz}},
                               {ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE, "zip:compression=store"});
  // Stored without compression, the text lies in the bytes as written. Changing its first byte
  // leaves the archive readable but breaks the member's CRC.
  size_t text_at = stored.find("COOLTOOL");
  ASSERT_NE(text_at, std::string::npos);
  stored[text_at] = 'K';
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"plain text", "FILE_ID.DIZ\r\nnot an archive\r\n"},
      {"an mtree manifest of host files", "#mtree\nFILE_ID.DIZ type=file\n"},
      {"truncated zip", truncated},
      {"truncated tar", tgz},
      {"stored text damaged", stored},
      {"gzip of a plain text",
       Archive({{"FILE_ID.DIZ", "x"}}, {ARCHIVE_FORMAT_RAW, ARCHIVE_FILTER_GZIP})},
      {"zip header only", good.substr(0, 30)},
  };
  // Every case, including plain text, an mtree manifest and a raw gzip, must give no lines rather
  // than an error.
  for (const Case& c : cases) EXPECT_EQ(Of(c.bytes), std::vector<std::string>{}) << c.what;
  // A path with no file behind it gives no lines as well.
  EXPECT_EQ(ArchiveDescription(tree.Path("NOSUCH.ZIP"), 256), std::vector<std::string>{});
}

TEST_F(Diz, AnEncryptedArchiveHasNoDescription) {
  for (const char* method : {"zip:encryption=zipcrypt", "zip:encryption=aes256"}) {
    std::string bytes = Archive({{"FILE_ID.DIZ", kDiz}},
                                {ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE, method, "secret"});
    // An empty result means this libarchive cannot write that encryption, and the method is
    // skipped.
    if (bytes.empty()) continue;  // this libarchive cannot encrypt so
    EXPECT_EQ(Of(bytes), std::vector<std::string>{}) << method;
  }
}

// A FIFO has no writer here. ArchiveDescription is expected to return empty lines for it rather
// than wait.
TEST_F(Diz, AFifoInTheUploadsPlaceDoesNotHang) {
  ASSERT_EQ(mkfifo(tree.Path("PIPE.ZIP").c_str(), 0600), 0);
  EXPECT_EQ(ArchiveDescription(tree.Path("PIPE.ZIP"), 256), std::vector<std::string>{});
}

TEST_F(Diz, AFailedReadGivesNoDescription) {
  tree.Add({.path = "UP.ZIP", .contents = Archive({{"FILE_ID.DIZ", kDiz}})});
  RealSys real;
  // Round n fails the n-th counted open, pread or fstat with EIO, and the description must then be
  // empty. Once n exceeds the number of counted calls, nothing fires, the full description comes
  // back, and the loop ends.
  for (int n = 1;; ++n) {
    FaultySys sys(real);
    sys.CountOnly({SysOp::kOpen, SysOp::kPread, SysOp::kFstat});
    sys.FailAt(n, EIO);
    std::vector<std::string> lines = ArchiveDescription(sys, tree.Path("UP.ZIP"), 256);
    if (!sys.fired()) {
      EXPECT_EQ(lines, kDizLines);
      break;
    }
    EXPECT_EQ(lines, std::vector<std::string>{}) << "call " << n;
  }
}

// With the flag set, the archive's own text wins. Without the flag, or without a description
// member, the default is used, and an empty default gives no lines. An empty path also gets the
// default.
TEST(NewFileDescription, TheArchivesOwnTextElseTheDefault) {
  TempTree tree({{"A.ZIP", Archive({{"FILE_ID.DIZ", "from the archive"}})},
                 {"B.ZIP", Archive({{"README", "nothing"}})}});
  RealSys sys;
  const std::vector<std::string> diz{"from the archive"}, def{"Uploaded"}, none{};
  EXPECT_EQ(NewFileDescription(sys, tree.Path("A.ZIP"), true, "Uploaded", 256), diz);
  EXPECT_EQ(NewFileDescription(sys, tree.Path("A.ZIP"), false, "Uploaded", 256), def);
  EXPECT_EQ(NewFileDescription(sys, tree.Path("B.ZIP"), true, "Uploaded", 256), def);
  EXPECT_EQ(NewFileDescription(sys, tree.Path("B.ZIP"), true, "", 256), none);
  EXPECT_EQ(NewFileDescription(sys, "", true, "Uploaded", 256), def);
}

TEST(UnlistedLines, NameCounterAndDescription) {
  const std::string in(18, ' ');
  // The name is padded to 12, then a blank, "[00]" and a blank. That lead stays even when there is
  // no description.
  EXPECT_EQ(UnlistedLines("A.ZIP", {}), std::vector<std::string>{"A.ZIP        [00] "});
  EXPECT_EQ(UnlistedLines("LONGNAME.ZIP", {"Uploaded"}),
            std::vector<std::string>{"LONGNAME.ZIP [00] Uploaded"});
  EXPECT_EQ(UnlistedLines("A.ZIP", {"one", in + "two"}),
            (std::vector<std::string>{"A.ZIP        [00] one", in + "two"}));
  // The continuation starts under the description's first character.
  std::vector<std::string> lines = UnlistedLines("A.ZIP", DescriptionLines("one\ntwo", 256));
  EXPECT_EQ(lines[0].find("one"), lines[1].find("two"));
}

}  // namespace
}  // namespace sk::test
