#include "fileshare/smb2/ServerService.h"

#include "fileshare/smb2/NDRParser.h"
#include "fileshare/smb2/NDRWriter.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {
namespace {

void WriteShareEnum(NDRWriter& w, const ShareEnum& e) {
    w.BeginStructure();
    w.WriteUInt32(e.Level);
    w.WriteUInt32(e.Level);
    if (!e.HasContainer) {
        w.WriteEmbeddedPointer(nullptr);
    } else {
        w.WriteEmbeddedPointer([&e](NDRWriter& w) {
            w.WriteUInt32(e.Entries ? static_cast<std::uint32_t>(e.Entries->size()) : 0);
            if (!e.Entries) {
                w.WriteEmbeddedPointer(nullptr);
                return;
            }
            w.WriteEmbeddedPointer([&e](NDRWriter& w) {
                w.WriteUInt32(static_cast<std::uint32_t>(e.Entries->size()));
                for (const auto& entry : *e.Entries) {
                    w.BeginStructure();
                    auto str = [](const std::optional<std::string>& s) -> std::function<void(NDRWriter&)> {
                        if (!s) return nullptr;
                        return [text = *s](NDRWriter& w) { w.WriteUnicodeString(text); };
                    };
                    w.WriteEmbeddedPointer(str(entry.NetName));
                    if (e.Level == 1) {
                        w.WriteUInt32(entry.TypeValue());
                        w.WriteEmbeddedPointer(str(entry.Remark));
                    }
                    w.EndStructure();
                }
            });
        });
    }
    w.EndStructure();
}

void ReadShareEnum(NDRParser& p, ShareEnum& e) {
    p.BeginStructure();
    e.Level = p.ReadUInt32();
    std::uint32_t discriminant = p.ReadUInt32();
    if (discriminant == 2 || discriminant == 501 || discriminant == 502 || discriminant == 503)
        throw UnsupportedLevelException(discriminant);
    if (discriminant > 1) throw InvalidLevelException(discriminant);
    p.ReadEmbeddedPointer([&e, discriminant](NDRParser& p) {
        e.HasContainer = true;
        p.ReadUInt32();  // entries read
        p.ReadEmbeddedPointer([&e, discriminant](NDRParser& p) {
            std::uint32_t count = p.ReadUInt32();
            e.Entries.emplace();
            e.Entries->reserve(std::min<std::uint32_t>(count, 1024));  // the count is the server's word
            for (std::uint32_t i = 0; i < count; ++i) {
                e.Entries->emplace_back();
                p.BeginStructure();
                auto* entries = &*e.Entries;
                std::size_t index = i;
                p.ReadEmbeddedPointer([entries, index](NDRParser& p) { (*entries)[index].NetName = p.ReadUnicodeString(); });
                if (discriminant == 1) {
                    (*entries)[index].SetTypeValue(p.ReadUInt32());
                    p.ReadEmbeddedPointer(
                        [entries, index](NDRParser& p) { (*entries)[index].Remark = p.ReadUnicodeString(); });
                }
                p.EndStructure();
            }
        });
    });
    p.EndStructure();
}

}  // namespace

SyntaxID ServerService::Interface() { return SyntaxID{Guid::Parse("4B324FC8-1670-01D3-1278-5A47BF6EE188"), 3}; }

std::uint32_t ShareInfo1Entry::TypeValue() const {
    return (static_cast<std::uint32_t>(Type) & 0x0FFFFFFF) | (IsSpecial ? 0x80000000u : 0) | (IsTemporary ? 0x40000000u : 0);
}

void ShareInfo1Entry::SetTypeValue(std::uint32_t value) {
    Type = static_cast<ShareType>(value & 0x0FFFFFFF);
    IsSpecial = value & 0x80000000u;
    IsTemporary = value & 0x40000000u;
}

Bytes NetrShareEnumRequest::GetBytes() const {
    NDRWriter w;
    w.WriteTopLevelUnicodeStringPointer(ServerName);
    WriteShareEnum(w, InfoStruct);
    w.WriteUInt32(PreferedMaximumLength);
    w.WriteUInt32(ResumeHandle);
    return w.GetBytes();
}

NetrShareEnumResponse::NetrShareEnumResponse(ByteSpan stub) {
    NDRParser p(stub);
    ReadShareEnum(p, InfoStruct);
    TotalEntries = p.ReadUInt32();
    if (p.ReadUInt32() != 0) ResumeHandle = p.ReadUInt32();
    Result = p.ReadUInt32();
}

Bytes NetrShareEnumResponse::GetBytes() const {
    NDRWriter w;
    WriteShareEnum(w, InfoStruct);
    w.WriteUInt32(TotalEntries);
    if (ResumeHandle) {
        w.WriteUInt32(0x00020000 + 0x7000);
        w.WriteUInt32(*ResumeHandle);
    } else {
        w.WriteUInt32(0);
    }
    w.WriteUInt32(Result);
    return w.GetBytes();
}

}  // namespace rz::smb2
