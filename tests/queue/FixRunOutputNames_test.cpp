/*
 * Checks how a fix run names its copies when several queued inputs would share one copy name. The
 * fixture makes folders a, b, c and out in the harness folder and sends every copy to out. The
 * tests queue inputs, run the fix, then compare out's entries, each copy's bytes, and the per-row
 * results and summary text. A numbered name is skipped when it belongs to a queued file, or to the
 * map that another copy brings with salvage on. TRunOutputs::NumberedPath, which builds those
 * numbered names, is tested directly at the end.
 */
#include "FixRunHarness.h"

#include "queue/RescueMap.h"
#include "queue/RunOutputs.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr const char* Renamed = " (本次运行已为另一个同名文件写过原名的副本)";

// Inputs of one name in folders a, b and c of the run's folder, copied to its folder "out".
class FixRunOutputNames : public testing::Test {
protected:
    // Creates the three input folders and the copy folder before any test makes files in them;
    // mkdir's result is not checked.
    FixRunOutputNames() {
        for (const char* folder : {"a", "b", "c", "out"}) {
            ::mkdir((run.Folder() + folder).c_str(), 0777);
        }
        // The third value is the out folder without the trailing slash that Out() adds.
        run.Options = {true, 1, Out().substr(0, Out().size() - 1)};
    }
    // Ends in "/" so that copy names can be appended directly, as in Out() + "[Fixed]clip.mp4".
    std::string Out() const { return run.Folder() + "out/"; }

    FixRunHarness run;
};

// Inputs a, b and c share the name clip.mp4 and are queued in that order. The first keeps the
// usual copy name and the later ones take " (2)" and " (3)". An out file already named "(2)" from
// before the run is overwritten rather than skipped.
TEST_F(FixRunOutputNames, SameNamesFromOtherFoldersGetNumberedCopiesEveryRun) {
    const std::string a = run.MakeFile("a/clip.mp4", 3000, 1);
    const std::string b = run.MakeFile("b/clip.mp4", 5000, 2);
    const std::string c = run.MakeFile("c/clip.mp4", 7000, 3);
    for (const std::string& input : {a, b, c}) {
        run.Queue(input);
    }
    // Files of those names from an earlier run are replaced as always.
    run.MakeFile("out/[Fixed]clip (2).mp4", 100, 9);

    // Two rounds: the second run meets the first run's numbered copies in out and must give the
    // same names, rewritten with the changed inputs.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(run.Run(), "");
        EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]clip.mp4"), ReadWhole(a)));
        EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]clip (2).mp4"), ReadWhole(b)));
        EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]clip (3).mp4"), ReadWhole(c)));
        // Entries come back sorted byte by byte. After "clip", a space (0x20) sorts before "."
        // (0x2E), so both numbered names come before "[Fixed]clip.mp4".
        EXPECT_EQ(Entries(Out()),
                  (std::vector<std::string>{"[Fixed]clip (2).mp4", "[Fixed]clip (3).mp4",
                                            "[Fixed]clip.mp4"}));

        // Row 0 kept the usual name and carries no result; only the renamed rows report one.
        EXPECT_TRUE(run.Rows.Rows[0].Done);
        EXPECT_FALSE(run.Rows.Rows[0].Result);
        // Row 1 gets number 2 and row 2 gets number 3, so the copy's number is row + 1.
        for (int row : {1, 2}) {
            const std::string copy = Out() + "[Fixed]clip (" + std::to_string(row + 1) + ").mp4";
            EXPECT_TRUE(run.Rows.Rows[row].Done);
            ASSERT_TRUE(run.Rows.Rows[row].Result);
            EXPECT_EQ(run.Rows.Rows[row].Result->RenamedCopy, copy);
            EXPECT_EQ(FileResultDetail(*run.Rows.Rows[row].Result, CreateMessageList()),
                      "完成\n副本另存为 " + copy + Renamed);
        }
        // The summary has one header line, then each renamed input in queue order, with its copy
        // on an indented line below it.
        EXPECT_EQ(run.FixRun.Summary(CreateMessageList()),
                  "以下文件的副本另存为新名称, 因为本次运行已为另一个同名文件写过原名的副本:\n" +
                      b + "\n    " + Out() + "[Fixed]clip (2).mp4\n" + c + "\n    " + Out() +
                      "[Fixed]clip (3).mp4");
        // The inputs change before the next run, which must write them anew.
        run.MakeFile("a/clip.mp4", 3100, 11);
        // Rewriting the inputs with new sizes and seeds makes any copy left from round 0 differ
        // from what round 1 must write.
        run.MakeFile("b/clip.mp4", 5100, 12);
        run.MakeFile("c/clip.mp4", 7100, 13);
    }
}

// a/clip.mp4 and a/./clip.mp4 are the same file. The second queue entry rewrites the first one's
// copy and does not count as a name clash, so nothing gets a number.
TEST_F(FixRunOutputNames, TheSameFileQueuedTwiceRewritesItsOwnCopy) {
    const std::string a = run.MakeFile("a/clip.mp4", 3000, 1);
    run.Queue(a);
    run.Queue(run.Folder() + "a/./clip.mp4");
    // Verification turns each row's outcome into Verified, so both rows carry a result that can be
    // checked.
    run.Options.VerifyCopies = true;
    ASSERT_EQ(run.Run(), "");
    EXPECT_EQ(Entries(Out()), std::vector<std::string>{"[Fixed]clip.mp4"});
    EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]clip.mp4"), ReadWhole(a)));
    for (const FakeRows::Row& row : run.Rows.Rows) {
        ASSERT_TRUE(row.Result);
        EXPECT_EQ(row.Result->Outcome, FileOutcome::Verified);
        EXPECT_EQ(row.Result->RenamedCopy, "");
    }
    EXPECT_EQ(run.FixRun.Summary(CreateMessageList()), "");
}

// A queued file already sits at out's "[Fixed]clip (2).mp4". b's copy therefore skips to "(3)".
// The queued file's own copy lands in out as "[Fixed][Fixed]clip (2).mp4", and the queued file
// keeps its bytes.
TEST_F(FixRunOutputNames, ANumberedNameThatIsAQueuedFileIsPassedOver) {
    const std::string a = run.MakeFile("a/clip.mp4", 3000, 1);
    const std::string queued = run.MakeFile("out/[Fixed]clip (2).mp4", 4000, 2);
    const std::string queuedBytes = ReadWhole(queued);
    const std::string b = run.MakeFile("b/clip.mp4", 5000, 3);
    run.Queue(a);
    run.Queue(queued);
    run.Queue(b);
    ASSERT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(queued), queuedBytes));
    EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed][Fixed]clip (2).mp4"), queuedBytes));
    EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]clip (3).mp4"), ReadWhole(b)));
    EXPECT_EQ(run.Rows.Rows[2].Result->RenamedCopy, Out() + "[Fixed]clip (3).mp4");
}

// With salvage on a copy may bring a map, "[Fixed]" + name + ".map": no copy or map of one
// input replaces a copy or map of another.
TEST_F(FixRunOutputNames, WithSalvageNoMapReplacesACopyAndNoCopyAMap) {
    // With salvage on, a's input has one bad 4096-byte range at 1 MiB, so its copy is salvaged and
    // brings the map "[Fixed]x.map". The copy name of b/x.map is that same name, so b's copy
    // becomes "[Fixed]x (2).map".
    run.Options.SalvageReads = true;
    const std::string worn = run.MakeFile("a/x", 3 << 20, 1);
    run.Calls.BadPath = worn;
    run.Calls.BadRanges = {{1 << 20, 4096}};
    const std::string mapNamed = run.MakeFile("b/x.map", 2000, 2);
    const std::string plain = run.MakeFile("c/x", 3000, 3);
    run.Queue(worn);
    run.Queue(mapNamed);
    run.Queue(plain);
    ASSERT_EQ(run.Run(), "");
    // The third copy's "(2)" would bring a map at the second copy's name.
    EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"[Fixed]x", "[Fixed]x (2).map",
                                                        "[Fixed]x (3)", "[Fixed]x.map"}));
    // rfind with position 0 matches only at the start, so this checks that the map begins with the
    // signature.
    EXPECT_EQ(ReadWhole(Out() + "[Fixed]x.map").rfind(RescueMapSignature, 0), 0u);
    EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]x (2).map"), ReadWhole(mapNamed)));
    EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]x (3)"), ReadWhole(plain)));
    ASSERT_TRUE(run.Rows.Rows[0].Result && run.Rows.Rows[1].Result && run.Rows.Rows[2].Result);
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Salvaged);
    EXPECT_EQ(run.Rows.Rows[0].Result->RenamedCopy, "");
    EXPECT_EQ(run.Rows.Rows[1].Result->RenamedCopy, Out() + "[Fixed]x (2).map");
    EXPECT_EQ(run.Rows.Rows[2].Result->RenamedCopy, Out() + "[Fixed]x (3)");
}

// Without salvage a copy's map name is free for another input's copy; a copy without losses
// then leaves that copy alone although it begins as a map does.
TEST_F(FixRunOutputNames, ACopyOfThisRunAtAMapsNameIsNoStaleMap) {
    // The input is made empty and then given a map's signature, so its copy "[Fixed]x.map" looks
    // like a map left by an earlier run.
    const std::string mapLike = run.MakeFile("a/x.map", 0, 1);
    std::ofstream(mapLike) << RescueMapSignature << "# a map kept as a file\n";
    const std::string plain = run.MakeFile("b/x", 3000, 3);
    run.Queue(mapLike);
    run.Queue(plain);
    ASSERT_EQ(run.Run(), "");
    // b's copy "[Fixed]x" has no losses but must not remove "[Fixed]x.map", because that file was
    // written during this same run.
    EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"[Fixed]x", "[Fixed]x.map"}));
    EXPECT_TRUE(SameBytes(ReadWhole(Out() + "[Fixed]x.map"), ReadWhole(mapLike)));
}

// The number goes before the last extension of the file name only. Dots in folder names are
// ignored. A name that starts with a dot has no extension, so "(2)" goes at its end. A trailing
// dot counts as an empty extension. Numbers of more than one digit work the same way.
TEST(RunOutputs, NumberedPathPutsTheNumberBeforeTheInputsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/o/[Fixed]clip.mp4", "/o/[Fixed]clip (2).mp4"},
        {"/o/[Fixed]archive.tar.gz", "/o/[Fixed]archive.tar (2).gz"},
        {"/o/[Fixed]noext", "/o/[Fixed]noext (2)"},
        {"/o/[Fixed].hidden", "/o/[Fixed].hidden (2)"},
        {"/o.d/[Fixed]x", "/o.d/[Fixed]x (2)"},
        {"[Fixed]clip.mp4", "[Fixed]clip (2).mp4"},
        {"[Fixed]ends.", "[Fixed]ends (2)."},
    };
    for (const auto& [usual, numbered] : cases) {
        EXPECT_EQ(TRunOutputs::NumberedPath(usual, 2), numbered);
    }
    EXPECT_EQ(TRunOutputs::NumberedPath("/o/[Fixed]clip.mp4", 12), "/o/[Fixed]clip (12).mp4");
}

} // namespace
