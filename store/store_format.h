// Constants of the utility's two file formats. The byte layouts are described
// in docs/data-file.md (the data file, extension CDF) and docs/index-file.md
// (the index file, extension NDX). All numbers in both files are
// little-endian; every width below counts the terminating NUL.
#pragma once

#include <cstdint>

// Type name of every item record the utility writes.
inline constexpr char kTextTypeName[] = "CF_TEXT";
// Name in the header record that opens an index file.
inline constexpr char kIndexName[] = "SNIP VAULT INDEX";

// Field widths of an item record and an index entry.
inline constexpr int kTypeNameWidth = 16;
inline constexpr int kSubjectWidth = 25;
inline constexpr int kSourceWidth = 25;
inline constexpr int kAuthorWidth = 25;
inline constexpr int kDateWidth = 9;
inline constexpr int kTextWidth = 2048;
// The store dialog's buffer holds one byte less of text than an item.
inline constexpr int kStoreTextWidth = 2047;

// An item record's size figure is the sum of its five string blocks' lengths
// plus this: the five 4-byte block counts.
inline constexpr int32_t kItemBlockCounts = 20;
// Bytes of a "CF_TEXT" header record: length byte, name and NUL, value.
inline constexpr int32_t kTextHeaderSize = 1 + 8 + 4;

// Index file: Total = kIndexFixedTotal + sum over entries of (length of
// Subject + 1 + length of TypeName + 1 + kIndexEntryOverhead).
inline constexpr int32_t kIndexFixedTotal = 12;
inline constexpr int32_t kIndexEntryOverhead = 16;
// Byte count of the Count and Capacity blocks.
inline constexpr int32_t kIndexShortSize = 2;
// Byte count of an entry's Offset block.
inline constexpr int32_t kIndexOffsetSize = 4;

// The in-memory table's slots grow in steps of this many.
inline constexpr int kIndexCapacityStep = 50;
// Count and Capacity are signed 16-bit.
inline constexpr int kIndexMaxEntries = 32767;

// Buffers for Linux paths and whole file names (not part of any format).
inline constexpr int kLinuxPathMax = 4096;  // PATH_MAX, terminator included
inline constexpr int kNameMax = 256;   // NAME_MAX + 1
