// Where an object stream's bytes come from and go to: the byte streams of
// platform/files. The names stay for the authoring tool, which speaks of
// sources and sinks.
#pragma once

#include "platform/files/byte_stream.h"

using ByteSource = ReadStream;
using ByteSink = WriteStream;
using MemorySource = MemoryReadStream;
using MemorySink = StringWriteStream;
