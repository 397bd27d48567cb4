// Text files: where lines end, what a line keeps, and that a write replaces
// the old file only when it is complete.
#include "dos/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "testing/temp_tree.h"

namespace telvo {
namespace {

class TextFiles : public testing::TempTree {};

TEST_F(TextFiles, LineEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"0x1A ends the file",
       "a\x1A"
       "b\r\nc\r\n",
       {"a"}},
      {"0x1A first",
       "\x1A"
       "a",
       {}},
      {"empty", "", {}},
      {"no end", "last", {"last"}},
      {"long", std::string(300, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File("t.txt", c.bytes);
    TextFile f;
    ASSERT_TRUE(OpenTextForReading(f, "T:\\T.TXT"));
    std::vector<std::string> got;
    while (!EndOfText(f)) got.push_back(ReadLine(f).str());
    EXPECT_EQ(got, c.lines);
    CloseText(f);
    // The whole-file reader finds the same lines, whole, and their ends
    // cover every byte up to the 0x1A.
    ASSERT_TRUE(OpenTextForReading(f, "T:\\T.TXT"));
    std::vector<std::string> raw;
    while (!EndOfText(f)) raw.push_back(ReadRawLine(f));
    const std::string_view text = std::string_view(c.bytes).substr(0, c.bytes.find('\x1A'));
    TextLines lines(text);
    TextLineSpan line;
    std::vector<std::string> spans;
    std::size_t covered = 0;
    while (lines.Next(line)) {
      EXPECT_EQ(line.Start, covered);
      spans.emplace_back(text.substr(line.Start, line.Size));
      covered += line.Size + line.EndSize;
    }
    EXPECT_EQ(spans, raw);
    EXPECT_EQ(covered, text.size());
  }
  // A raw line is whole however long it is, past any buffer's size.
  File("t.txt", std::string(70000, 'x') + "\ny");
  TextFile f;
  ASSERT_TRUE(OpenTextForReading(f, "T:\\T.TXT"));
  EXPECT_EQ(ReadRawLine(f), std::string(70000, 'x'));
  EXPECT_EQ(ReadRawLine(f), "y");
}

TEST_F(TextFiles, OnlyRegularFilesOpen) {
  Dir("d.txt");
  ASSERT_EQ(mkfifo(Host("p.txt").c_str(), 0644), 0);  // must not wait for a writer
  TextFile f;
  EXPECT_FALSE(OpenTextForReading(f, "T:\\D.TXT"));
  EXPECT_FALSE(OpenTextForReading(f, "T:\\P.TXT"));
  EXPECT_FALSE(OpenTextForReading(f, "T:\\NONE.TXT"));
}

TEST_F(TextFiles, WritingReplacesOnlyAtTheEndAndKeepsTheMode) {
  File("keep.txt", "old");
  chmod(Host("keep.txt").c_str(), 0640);
  {
    TextFile f;
    ASSERT_TRUE(CreateTextForWriting(f, "T:\\KEEP.TXT"));
    WriteText(f, "new");
    WriteLineEnd(f);
    EXPECT_EQ(Read("keep.txt"), "old") << "nothing replaced before the close";
    // Abandoned without CloseText: the old file stays, no temporary is left.
  }
  EXPECT_EQ(Read("keep.txt"), "old");
  TextFile f;
  ASSERT_TRUE(CreateTextForWriting(f, "T:\\KEEP.TXT"));
  WriteText(f, std::string(200000, 'z'));
  WriteLineEnd(f);
  ASSERT_TRUE(CloseText(f));
  EXPECT_EQ(Read("keep.txt"), std::string(200000, 'z') + "\r\n");
  struct stat st;
  stat(Host("keep.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(root)) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1) << "no temporary file left behind";

  // A last look that finds the old file changed leaves it as it is now.
  TextFile r;
  ASSERT_TRUE(OpenTextForReading(r, "T:\\KEEP.TXT"));
  const FileStamp read = StampOfText(r);
  CloseText(r);
  EXPECT_EQ(StampOfHostFile(Host("keep.txt")), read);
  ASSERT_TRUE(CreateTextForWriting(f, "T:\\KEEP.TXT"));
  CheckBeforeReplace(f, [&] { return StampOfHostFile(Host("keep.txt")) == read; });
  WriteText(f, "mine");
  File("keep.txt", "written by another program meanwhile");
  EXPECT_FALSE(CloseText(f));
  EXPECT_EQ(Read("keep.txt"), "written by another program meanwhile");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace telvo
