// What the copy of one file (FileCopier) tells while it runs: the file it
// takes up, each 1024-byte chunk, the disk it asks for, the failure it stops
// on, the file it puts in place. The progress dialog shows these, the
// installation record writes them down, the unattended user learns from
// them which disk is wanted. Every method does nothing by default.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/script_disk.h"
#include "script/script_file.h"

class CopyObserver {
  public:
    // AskForDisk's answer of an observer that does not ask.
    static constexpr int kNoAnswer = INT_MIN;

    virtual ~CopyObserver() = default;

    // `file` is taken up; it goes to `destPath` (a DOS path). Told before
    // any box about the file shows.
    virtual void CopyingFile(const ScriptFile& file, std::string_view destPath) {
        (void)file;
        (void)destPath;
    }
    // The copy of the file to `dosPath` begins: none of its folders is made
    // and nothing is written yet.
    virtual void WillWriteFile(std::string_view dosPath) { (void)dosPath; }
    // Before each chunk, the one point where the copy waits on the user:
    // false stops the copy once this chunk is copied (a cancel).
    virtual bool GoOn() { return true; }
    // A chunk of `size` bytes reached the file: its bytes, or null when the
    // system copied them without passing them through the program.
    virtual void ChunkCopied(const uint8_t* data, size_t size) {
        (void)data;
        (void)size;
    }
    // The source of `file` (of `disk`) cannot be opened: 1 tries it again
    // (the source directory may have changed), kNoAnswer leaves the asking
    // to another observer, any other value stops the file with it.
    virtual int AskForDisk(const ScriptDisk& disk, const ScriptFile& file) {
        (void)disk;
        (void)file;
        return kNoAnswer;
    }
    // The copy stops on a disk error whose code is shown as
    // "Disk Error Code= %u".
    virtual void DiskError(int32_t code) { (void)code; }
    // `file` expanded to another length than its Size: it is damaged.
    virtual void Damaged(const ScriptFile& file) { (void)file; }
    // The file at `dosPath` is whole in place. A copy that stopped on the
    // way reports nothing.
    virtual void FileWritten(std::string_view dosPath) { (void)dosPath; }
};
