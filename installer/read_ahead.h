// A large compressed source opened before its turn and expanded, up to a
// budget, on a background thread while the files before it are copied.
// At its turn its chunks are handed out exactly as the reader's own Reads
// gave them, then the reader itself goes on. The reader is the job's alone
// until the chunks are used up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "installer/background_job.h"
#include "installer/copy_streams.h"
#include "platform/large_buffer.h"
#include "platform/dos/dos_environment.h"
#include "platform/szdd/szdd_reader.h"
#include "script/script_file.h"

class ReadAhead {
  public:
    // What Next answers once every chunk expanded ahead was handed out.
    static constexpr int32_t kCaughtUp = INT32_MIN;

    // Starts expanding `reader` (rewound, over `blocks`) on `job`, in
    // chunks of `chunk` bytes, until `buffer` is full, its end or an error.
    // `file`'s source is `dos_path`, opened with `stamp`: the file
    // `identity`.
    // `job` outlives this object.
    ReadAhead(const ScriptFile& file, std::string dos_path, FileFacts identity, DosFileStamp stamp,
              std::unique_ptr<SzddReader> reader, BufferedSource* blocks,
              size_t chunk, LargeBuffer buffer, BackgroundJob& job);
    // Stops the expansion and waits for it.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    const ScriptFile& File() const { return file_; }
    const std::string& DosPath() const { return dosPath_; }
    const DosFileStamp& Stamp() const { return stamp_; }
    // Whether `source`, opened just now with `stamp`, is the file that was
    // read ahead as it was then: the same file, size and stamp.
    bool StillIs(const ReadStream& source, const DosFileStamp& stamp) const;
    BufferedSource* Blocks() const { return blocks_; }
    const BackgroundJob& Job() const { return job_; }

    // The next chunk expanded ahead into `buf` (room for a chunk), as the
    // reader's Read answered it. Catching up with the job stops it after
    // the chunk in hand; after the last chunk, kCaughtUp, and the reader
    // is the caller's from then on.
    int32_t Next(uint8_t* buf);
    SzddReader& Reader() { return *reader_; }
    // Stops the expansion and gives the buffer back, for the next file.
    LargeBuffer TakeBuffer();

  private:
    void Expand(size_t budget);  // on the job's thread
    void Stop();

    const ScriptFile& file_;
    std::string dosPath_;
    FileFacts identity_;
    DosFileStamp stamp_;
    std::unique_ptr<SzddReader> reader_;
    BufferedSource* blocks_;
    size_t chunk_;
    BackgroundJob& job_;

    // Filled by the job before the counts that cover them are published.
    LargeBuffer bytes_;
    size_t taken_ = 0;  // bytes handed out
    std::mutex mutex_;
    std::condition_variable published_;
    std::vector<int32_t> counts_;  // each Read's answer, in order
    size_t next_ = 0;              // the next count to hand out
    bool done_ = false;            // the job has let go of the reader
    bool stop_ = false;
};
