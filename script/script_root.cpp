/*
 * Loads and stores the body of a whole install script: plain fields around four nested lists. The
 * constructor and Write must handle the same fields with the same widths in the same order,
 * because nothing in the body marks where a plain field starts. The source directory is not a
 * member; it passes through the stream's context. AddToGroupSize can change the sizes while Write
 * is still under way, and PackDosStamp builds the form that Stamp holds.
 */
#include "script/script_root.h"

#include "script/script_format.h"

namespace {

// Moves a nested list into its member. When the stream yields no list of `kind`, the member keeps
// its default state and reading goes on with the next field.
template <class List>
void ReadList(ObjectStream& stream, RecordKind kind, List* into) {
    if (auto list = stream.ReadObjectOf<List>(kind)) {
        *into = std::move(*list);
    }
}

}  // namespace

ScriptRoot::ScriptRoot(ObjectStream& stream) {
    Version = stream.ReadWord();
    Stamp = stream.ReadDword();
    HeaderByte = stream.ReadByte();
    ReadList(stream, RecordKind::DiskList, &Disks);
    ReadList(stream, RecordKind::FileList, &Files);
    ReadList(stream, RecordKind::GroupList, &Groups);
    ReadList(stream, RecordKind::IniEntryList, &IniEntries);
    BannerTitle = stream.ReadString();
    MessageCaption = stream.ReadString();
    ProductName = stream.ReadString();
    BannerFooter = stream.ReadString();
    ReadMeText = stream.ReadString();
    FinishMode = stream.ReadInt16();
    FinishProgram = stream.ReadString();
    FinishArgument = stream.ReadString();
    FinishProgramKind = stream.ReadInt16();
    FinishArgumentKind = stream.ReadInt16();
    AskGroupName = stream.ReadByte();
    TargetDir = stream.ReadString();
    // Read even when there is no context to receive it, because the stream must move past it to
    // reach RequiredSize.
    ScriptString sourceDir = stream.ReadString();
    if (stream.Context() != nullptr) {
        stream.Context()->SourceDir = std::move(sourceDir);
    }
    RequiredSize = stream.ReadInt32();
    OptionalGroupCount = stream.ReadInt16();
    // All three slots are stored whatever OptionalGroupCount says, so the loops here and in Write
    // never depend on that count.
    for (int32_t& size : OptionalSize) {
        size = stream.ReadInt32();
    }
    for (ScriptString& text : OptionalText) {
        text = stream.ReadString();
    }
    OptionalChosen = {1, 1, 1};
    TotalSize = RequiredSize;
}

std::unique_ptr<ScriptRecord> ScriptRoot::Read(ObjectStream& stream) {
    return std::make_unique<ScriptRoot>(stream);
}

void ScriptRoot::Write(ObjectStream& stream) const {
    stream.WriteWord(Version);
    stream.WriteDword(Stamp);
    stream.WriteByte(HeaderByte);
    // The file writers may add to this root's sizes (through the context),
    // so the sizes are read only after the lists are written.
    stream.WriteObject(&Disks);
    stream.WriteObject(&Files);
    stream.WriteObject(&Groups);
    stream.WriteObject(&IniEntries);
    stream.WriteString(BannerTitle);
    stream.WriteString(MessageCaption);
    stream.WriteString(ProductName);
    stream.WriteString(BannerFooter);
    stream.WriteString(ReadMeText);
    stream.WriteInt16(FinishMode);
    stream.WriteString(FinishProgram);
    stream.WriteString(FinishArgument);
    stream.WriteInt16(FinishProgramKind);
    stream.WriteInt16(FinishArgumentKind);
    stream.WriteByte(AskGroupName);
    stream.WriteString(TargetDir);
    stream.WriteString(stream.Context() != nullptr ? stream.Context()->SourceDir : ScriptString());
    stream.WriteInt32(RequiredSize);
    stream.WriteInt16(OptionalGroupCount);
    for (int32_t size : OptionalSize) {
        stream.WriteInt32(size);
    }
    for (const ScriptString& text : OptionalText) {
        stream.WriteString(text);
    }
}

void ScriptRoot::AddToGroupSize(int16_t group, int32_t size) {
    // Sizes wrap like the 32-bit fields they are stored in.
    auto add = [size](int32_t& into) {
        // The sum is made unsigned because signed overflow is undefined in C++; 2147483647 plus 1
        // is stored as -2147483648.
        into = static_cast<int32_t>(static_cast<uint32_t>(into) + static_cast<uint32_t>(size));
    };
    switch (group) {
        case kGroupRequired:
            add(RequiredSize);
            break;
        case kGroupRequired + 1:
        case kGroupRequired + 2:
        case kGroupRequired + 3:
            // Group 212 gives 212 - 210 - 1 = 1, the second optional size.
            add(OptionalSize[static_cast<size_t>(group - kGroupRequired - 1)]);
            break;
        default:
            break;
    }
}

uint32_t PackDosStamp(const LocalTime& t) {
    int year = t.Year < 1980 ? 1980 : (t.Year > 2107 ? 2107 : t.Year);
    // Only the year is clamped; the other parts are used as given. For 15 March 1995 this is 15 *
    // 512 + 3 * 32 + 15 = 7791 (0x1E6F). At 14:30:20 the time is 28672 + 960 + 10 = 29642
    // (0x73CA), so the stamp is 0x1E6F73CA. Halving the seconds makes 20 and 21 look the same.
    uint32_t date = static_cast<uint32_t>((year - 1980) * 512 + t.Month * 32 + t.Day) & 0xFFFF;
    uint32_t time = static_cast<uint32_t>(t.Hour * 2048 + t.Minute * 32 + t.Second / 2) & 0xFFFF;
    return (date << 16) | time;
}
