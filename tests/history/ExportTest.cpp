// SPDX-License-Identifier: MIT
// The history as CSV and the traffic as text, in memory and into files, and the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "history/CsvExport.h"
#include "history/FileExport.h"
#include "history/PanelHistory.h"
#include "history/TrafficText.h"
#include "tests/history/HistoryTestTimes.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using history::CounterState;
using history::InputState;
using Kind = zr715::Session::TraceKind;
using historytest::At;
using historytest::Reading;

// Known readings and traffic lines are turned into text and compared character by character,
// either row by row in memory or by reading back files written to a temporary directory. The
// expected timestamps follow from the test clock, which starts at 08:40:00 UTC, so 2123 ms prints
// as 08:40:02.123. A recording is fed by the panel history as readings are added to it, so what
// lands in the file depends on when it is started and stopped. Failures come back as text that
// names the path.
TEST(CsvExportTest, RowsHaveUtcTimeChannelNameInputAndCounterWithEmptyFieldsForGaps) {
    // Names are indexed from zero and channels from one, so the first name belongs to channel 1.
    // The sixth to eighth stay empty, which the row for channel 8 relies on.
    history::ChannelNames names;
    names[0] = "Door";
    names[1] = "=HYPERLINK(\"x\")";
    names[2] = "a,b";
    names[3] = "bell\a";
    names[4] = "-5";
    history::Sample text = Reading(3, InputState::Missing, CounterState::Text);
    // The builder leaves the text empty, so it is set here; in the Text state the row shows this
    // text where the number would stand.
    text.text = "@SUM(1)";
    struct Case {
        int channel;
        history::Sample sample;
        const char* row;
    };
    // Fields that begin with = or @ get an apostrophe in front, so that a spreadsheet shows them
    // as text and does not evaluate them. The name -5 and the count -1 go without one. Quotes
    // inside a field are doubled and the field is quoted, with the apostrophe inside; a comma also
    // calls for quotes, and a control character is written as an escape. Missing and NotRead both
    // leave the input field empty.
    const Case kCases[] = {
        {1, Reading(2123, InputState::On, CounterState::Number, 42),
         "2026-12-18T08:40:02.123Z,1,Door,1,42\n"},
        {2, Reading(0, InputState::Off, CounterState::Number, -1),
         "2026-12-18T08:40:00.000Z,2,\"'=HYPERLINK(\"\"x\"\")\",0,-1\n"},
        {3, Reading(1, InputState::Missing, CounterState::Missing),
         "2026-12-18T08:40:00.001Z,3,\"a,b\",,\n"},
        {4, Reading(2, InputState::NotRead, CounterState::Number, 0),
         "2026-12-18T08:40:00.002Z,4,bell\\x07,,0\n"},
        {5, text, "2026-12-18T08:40:00.003Z,5,-5,,'@SUM(1)\n"},
        {8, Reading(4, InputState::On, CounterState::Missing), "2026-12-18T08:40:00.004Z,8,,1,\n"},
    };
    EXPECT_EQ(history::kCsvHeader, "time,channel,name,input,counter\n");
    for (const Case& c : kCases) {
        EXPECT_EQ(history::CsvRow(c.channel, c.sample, names), c.row);
    }
}

// Every channel's readings merged in time order, under the header.
TEST(CsvExportTest, SavesTheWholeHistoryInTimeOrder) {
    history::ChannelHistory channels;
    // Channel 2 is added before channel 1 with the same time, yet channel 1 comes first in the
    // file: equal times are ordered by channel, not by arrival.
    channels.Add(2, Reading(1000, InputState::On, CounterState::Number, 1));
    channels.Add(1, Reading(1000, InputState::Off, CounterState::Number, 2));
    channels.Add(1, Reading(3000, InputState::Off, CounterState::Number, 3));
    channels.Add(8, Reading(2000, InputState::Missing, CounterState::Missing));
    TemporaryDirectory directory;
    const std::filesystem::path path = directory.Path() / "history.csv";
    // An empty result means the file was written. The names are left at their defaults, which is
    // why the name column is blank in the expected rows.
    EXPECT_EQ(history::SaveHistoryCsv(channels, {}, path.string()), std::nullopt);
    EXPECT_EQ(FileText(path),
              "time,channel,name,input,counter\n"
              "2026-12-18T08:40:01.000Z,1,,0,2\n"
              "2026-12-18T08:40:01.000Z,2,,1,1\n"
              "2026-12-18T08:40:02.000Z,8,,,\n"
              "2026-12-18T08:40:03.000Z,1,,0,3\n");
}

TEST(TrafficTextTest, OneLinePerLineMarkedByWhatBecameOfIt) {
    history::PanelHistory panel;
    panel.Names()[0] = "=Door\x1b";  // a name made printable, standing after channel 1's lines
    panel.AddTrace(Kind::SentSecret, "secret", At(0));
    panel.AddTrace(Kind::Received, "OK", At(1));
    panel.AddTrace(Kind::Sent, "get_icnt1", At(2));
    // A missing reply is reported with the command it belonged to, so the line quotes get_icnt1,
    // the last one sent. The part that did arrive follows in brackets; the later case with an
    // empty part leaves those brackets out.
    panel.AddTrace(Kind::Missing, "12", At(1002));
    panel.AddDropped(zr715::DropReason::Late, "3\r", At(1003));
    panel.AddTrace(Kind::Sent, "get_input1", At(3000));
    panel.AddTrace(Kind::Missing, "", At(4000));
    panel.AddDropped(zr715::DropReason::Unasked, "hi", At(5000));
    TemporaryDirectory directory;
    const std::filesystem::path path = directory.Path() / "traffic.txt";
    EXPECT_EQ(history::SaveTrafficText(panel.Traffic(), panel.Names(), path.string()),
              std::nullopt);
    // The marks are > for sent, < for received and ! for a reply that never came. Only lines tied
    // to a channel end with its name, so the late and the unasked line have none. The six-letter
    // password appears as eight stars, which does not give away its length.
    EXPECT_EQ(FileText(path),
              "2026-12-18T08:40:00.000Z > ********\n"
              "2026-12-18T08:40:00.001Z < OK\n"
              "2026-12-18T08:40:00.002Z > get_icnt1 [=Door\\x1b]\n"
              "2026-12-18T08:40:01.002Z ! no reply to \"get_icnt1\" (part: \"12\") [=Door\\x1b]\n"
              "2026-12-18T08:40:01.003Z < 3\\r (late, dropped)\n"
              "2026-12-18T08:40:03.000Z > get_input1 [=Door\\x1b]\n"
              "2026-12-18T08:40:04.000Z ! no reply to \"get_input1\" [=Door\\x1b]\n"
              "2026-12-18T08:40:05.000Z < hi (unasked, dropped)\n");
    EXPECT_EQ(FileText(path).find("secret"), std::string::npos);
}

TEST(RecorderTest, WritesTheHeaderThenARowPerReadingAsItComes) {
    TemporaryDirectory directory;
    // The file already has content, so the check after the start shows that it is replaced and not
    // appended to.
    const std::filesystem::path path = directory.Write("recording.csv", "old text\n");
    history::PanelHistory panel;
    panel.Names()[6] = "Pump";
    // This reading comes before the start. It enters the history but never the file, as a
    // recording does not go back over older readings.
    panel.AddChannel(7, At(0), {zr715::Reply::Status::Arrived, "1"}, {});
    ASSERT_TRUE(panel.Recording().Start(path.string()));
    // The file is read while the recording is still running, so the header must have left the
    // program's buffers by the time the start returns. The row check below asks the same of each
    // reading.
    EXPECT_EQ(FileText(path), "time,channel,name,input,counter\n");
    panel.AddChannel(7, At(1000), {zr715::Reply::Status::Arrived, "1"},
                     {zr715::Reply::Status::Arrived, "17"});
    EXPECT_EQ(FileText(path),
              "time,channel,name,input,counter\n2026-12-18T08:40:01.000Z,7,Pump,1,17\n");
    panel.Recording().Stop();
    panel.AddClearedCounter(7, At(2000));
    const std::string recorded = FileText(path);
    // Two line ends are the header and the one row: the cleared counter added after the stop is
    // missing here but is the third sample in the history.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 2);
    EXPECT_EQ(panel.Channels().Series(7).Size(), 3u);
}

TEST(RecorderTest, AFileThatCannotBeCreatedSaysWhy) {
    TemporaryDirectory directory;
    // The parent directory does not exist and is not created on the way, so opening the file
    // fails.
    const std::string path = (directory.Path() / "missing" / "recording.csv").string();
    history::Recorder recorder;
    EXPECT_FALSE(recorder.Start(path));
    EXPECT_FALSE(recorder.Recording());
    EXPECT_NE(recorder.Error().find(path), std::string::npos) << recorder.Error();
    // Both writers give the same message for the same path. Had the save succeeded, the fallback
    // would be an empty text, which cannot equal an error that contains the path.
    EXPECT_EQ(history::SaveTrafficText(history::TrafficLog(), {}, path).value_or(""),
              recorder.Error());
}

}  // namespace
