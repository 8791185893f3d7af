// Putting a copy of a file in place quickly: the copy is whole or absent at
// `to` (a temporary beside it, renamed), but it is not flushed to the disk.
#pragma once

#include <string>

#include "platform/status.h"

// Makes `to` hold the bytes of the regular file `from`: a hard link when
// both lie on one file system and the link is allowed (nothing is copied),
// else a copy with mode `mode`. Nothing is done when `to` already is
// `from` or holds the same bytes. A failure is about the path it concerns:
// "cannot read: REASON", "cannot create: ...", "cannot write: ..." or
// "cannot replace: ...".
Status PutFileCopy(const std::string& from, const std::string& to, unsigned mode);
