// Where an SzddReader takes its bytes from: any ReadStream of
// platform/files (a file of the FileSystem, or memory). The names stay for
// the reader and the installer's copy, which speak of sources.
#pragma once

#include "platform/files/byte_stream.h"

using SzddSource = ReadStream;
using SzddMemorySource = MemoryReadStream;
