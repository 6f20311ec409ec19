#pragma once

#include "FaultyMediaCalls.h"

#include "platform/doubles/FakePlatform.h"
#include "queue/FileResult.h"
#include "queue/FixRun.h"
#include "queue/FixRunDisplay.h"
#include "queue/FixRunRows.h"
#include "queue/FixRunState.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// Rows held in plain vectors.
class FakeRows final : public FixRunRows {
public:
    struct Row {
        std::string Directory;
        std::string File;
        bool Done = false;
        // Set when the run gave more than the tick.
        std::optional<TFileResult> Result;
    };
    int RowCount() const override { return static_cast<int>(Rows.size()); }
    std::string RowDirectory(int row) const override { return Rows.at(row).Directory; }
    std::string RowFile(int row) const override { return Rows.at(row).File; }
    void ClearRowResult(int row) override {
        Rows.at(row).Done = false;
        Rows.at(row).Result.reset();
    }
    void MarkRowDone(int row) override { Rows.at(row).Done = true; }
    void MarkRowResult(int row, const TFileResult& result) override {
        Rows.at(row).Done =
            result.Outcome != FileOutcome::Failed && result.Outcome != FileOutcome::Stopped;
        Rows.at(row).Result = result;
    }
    std::vector<Row> Rows;
};

// Records what the run shows. OnPump runs inside every message pump, with its 0-based count;
// OnLabel whenever the file label changes, which is when a file starts.
class RecordingDisplay final : public FixRunDisplay {
public:
    void ShowActivity(bool shown) override { Activity.push_back(shown); }
    void ShowInitialFaces() override { ++InitialFaces; }
    void UpdateFacePanes() override { ++FaceUpdates; }
    void SetFilenameLabel(const std::string& path) override {
        Labels.push_back(path);
        if (OnLabel) {
            OnLabel(path);
        }
    }
    void SetFileMaximum(std::int64_t maximum) override { FileMaxima.push_back(maximum); }
    void SetFilePosition(std::int64_t position) override {
        FilePosition = position;
        if (Verifying) {
            ++VerifySteps;
        }
    }
    void SetRunMaximum(std::int64_t maximum) override { RunMaxima.push_back(maximum); }
    void SetRunPosition(std::int64_t position) override {
        RunPosition = position;
        RunPositions.push_back(position);
    }
    void ShowVerifying(bool verifying) override {
        if (verifying) {
            ++Verifications;
        }
        Verifying = verifying;
    }
    void ProcessMessages() override {
        const int pump = Pumps++;
        if (OnPump) {
            OnPump(pump);
        }
    }

    std::vector<bool> Activity;
    int InitialFaces = 0;
    int FaceUpdates = 0;
    std::vector<std::string> Labels;
    std::vector<std::int64_t> FileMaxima;
    std::vector<std::int64_t> RunMaxima;
    std::int64_t FilePosition = -1;
    std::int64_t RunPosition = -1;
    std::vector<std::int64_t> RunPositions;
    int Pumps = 0;
    // Read-backs started, whether one is going, and the file bar's steps during them.
    int Verifications = 0;
    bool Verifying = false;
    std::int64_t VerifySteps = 0;
    std::function<void(int)> OnPump;
    std::function<void(const std::string&)> OnLabel;
};

// A run over files in a temporary folder, with the platform doubles.
class FixRunHarness {
public:
    FixRunHarness();

    std::string Folder() const { return m_dir.path().toStdString() + "/"; }
    // Writes a file of the given size with varied bytes; returns its path.
    std::string MakeFile(const std::string& name, std::int64_t size, unsigned seed = 1);
    void Queue(const std::string& path);
    // Runs and returns the error text, empty when the run succeeded.
    std::string Run();

    FakeRows Rows;
    RecordingDisplay Display;
    TOutputOptions Options{true, 0, ""};
    TFixRunState State;
    FakePlatform Platform;
    // The run's system calls: the system's own until a test plants a fault.
    FaultyMediaCalls Calls;
    TFixRun FixRun;

private:
    QTemporaryDir m_dir;
};

// Byte-for-byte equality that reports the lengths and the first difference, not the bytes.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);
bool Exists(const std::string& path);
// The names in a folder, sorted, hidden ones included.
std::vector<std::string> Entries(const std::string& folder);
// The number of descriptors this process has open.
int OpenDescriptorCount();
