/*
 * Builds a tree of parsed MP4 boxes from a buffer or a file and looks children up by type. Both
 * entry points drop the old children first; AddBox then parses a box, stores it and, if it can
 * have children, walks the rest of its bytes one level deeper. Types without a parser and boxes
 * whose fields fail to parse are left out with everything inside them, while the walk goes on to
 * their siblings. Each item owns its children, so pointers from lookups last only until the next
 * parse.
 */
#include "mp4/XMp4BoxItem.h"

#include "mp4/XMp4Boxes.h"

#include "Mp4Log.h"

#include <algorithm>
#include <exception>

namespace YK::Utility {

namespace {

// A decimal count modulo 256; false when the text is not all digits.
bool ParseCount(std::string_view text, unsigned& count)
{
    if (text.empty())
        return false;
    count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // Wraps instead of overflowing, so "256" counts as 0 and "257" as 1.
        count = (count * 10 + static_cast<unsigned>(c - '0')) % 256;
    }
    return true;
}

bool IsType(std::string_view text)
{
    return text.size() == 4;
}

}  // namespace

XMp4BoxItem::XMp4BoxItem(std::unique_ptr<XMp4BaseBox> box, XMp4BoxItem* parent)
    : m_box(std::move(box)), m_parent(parent)
{
}

XMp4BoxItem::~XMp4BoxItem() = default;

std::string XMp4BoxItem::Type() const
{
    return m_box ? m_box->type : std::string();
}

// With three "trak" children, "trak" and "_trak" give the first, "trak_" the third and "trak_1"
// the second, since counts start at 0. When nothing matches, the item itself is returned and a
// chain of lookups goes on from here; use Has or Find where absence matters.
XMp4BoxItem& XMp4BoxItem::operator[](const std::string& key)
{
    const std::string_view text(key);
    XMp4BoxItem* found = nullptr;
    unsigned index = 0;
    if (IsType(text)) {
        found = Find(text);
    } else if (text.size() >= 5 && text[4] == '_' && IsType(text.substr(0, 4))) {
        // "type_" or "type_N": counted from the last
        const std::string_view count = text.substr(5);
        if (count.empty() || ParseCount(count, index))
            found = Pick(text.substr(0, 4), true, index);
    } else if (text.size() >= 5 && text[text.size() - 5] == '_') {
        // "_type" or "N_type": counted from the first
        const std::string_view count = text.substr(0, text.size() - 5);
        if (count.empty() || ParseCount(count, index))
            found = Pick(text.substr(text.size() - 4), false, index);
    }
    if (!found) {
        Mp4::Log::Line("MP4 box \"{}\" has no child \"{}\"", Mp4::Log::Printable(Type()), Mp4::Log::Printable(key));
        return *this;
    }
    return *found;
}

XMp4BoxItem* XMp4BoxItem::Pick(std::string_view type, bool fromLast, unsigned index)
{
    const std::vector<XMp4BoxItem*> all = GetAll(type);
    if (index >= all.size())
        return nullptr;
    return fromLast ? all[all.size() - 1 - index] : all[index];
}

bool XMp4BoxItem::Has(std::string_view type) const
{
    return Find(type) != nullptr;
}

XMp4BoxItem* XMp4BoxItem::Find(std::string_view type) const
{
    for (const auto& child : m_children) {
        if (child->Type() == type)
            return child.get();
    }
    return nullptr;
}

std::vector<XMp4BoxItem*> XMp4BoxItem::GetAll(std::string_view type) const
{
    std::vector<XMp4BoxItem*> all;
    for (const auto& child : m_children) {
        if (child->Type() == type)
            all.push_back(child.get());
    }
    return all;
}

void XMp4BoxItem::ParseBuffer(const uint8_t* data, uint64_t length)
{
    m_children.clear();
    Walk(XMp4Cursor(data, 0, length), 0);
}

// False means that a read or an allocation failed. A bad header merely ends the walk: the boxes
// found before it are kept and the result is true.
bool XMp4BoxItem::ParseFile(std::FILE* file, uint64_t length)
{
    m_children.clear();
    uint64_t position = 0;
    while (position < length) {
        uint8_t head[16] = {};
        // 16 bytes cover both header forms; near the end of the file fewer are read, which is
        // still enough for an 8-byte header.
        const uint64_t headLength = std::min<uint64_t>(sizeof head, length - position);
        if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0
            || std::fread(head, 1, headLength, file) != headLength)
            return false;
        XMp4Cursor peek(head, 0, headLength);
        XMp4BoxHeader header;
        if (!header.Read(peek, length - position)) {
            Mp4::Log::Line("MP4 box walk ends at offset {}", position);
            break;
        }
        std::unique_ptr<XMp4BaseBox> box = XMp4MakeBox(header.type);
        // These can be far larger than memory, so only their header is kept and the payload is not
        // loaded.
        if (box && (header.type == "mdat" || header.type == "free")) {
            box->SetHeader(header);
            m_children.push_back(std::make_unique<XMp4BoxItem>(std::move(box), this));
        } else if (box) {
            std::vector<uint8_t> bytes;
            try {
                bytes.resize(header.size);
            } catch (const std::exception&) {
                Mp4::Log::Line("MP4 box \"{}\" of {} bytes does not fit in memory", Mp4::Log::Printable(header.type), header.size);
                return false;
            }
            if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0
                || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                return false;
            AddBox(XMp4Cursor(bytes.data(), 0, bytes.size()), 0);
        }
        // Read has accepted the size, so it is at least 8 and at most what is left: the loop
        // advances and cannot pass length.
        position += header.size;
    }
    return true;
}

void XMp4BoxItem::Walk(XMp4Cursor cursor, int depth)
{
    if (depth > kMaxDepth) {
        Mp4::Log::Line("MP4 boxes nested deeper than {} levels are skipped", kMaxDepth);
        return;
    }
    while (cursor.Remaining() > 0) {
        // The header is read from a copy, so that Take hands over the whole box, header included,
        // and moves past it whatever AddBox makes of it.
        XMp4Cursor peek = cursor;
        XMp4BoxHeader header;
        if (!header.Read(peek, cursor.Remaining())) {
            Mp4::Log::Line("MP4 box walk ends at offset {}", cursor.Position());
            return;
        }
        AddBox(cursor.Take(header.size), depth);
    }
}

void XMp4BoxItem::AddBox(XMp4Cursor cursor, int depth)
{
    std::unique_ptr<XMp4BaseBox> box = XMp4ReadBox(cursor);
    if (!box)
        return;
    const bool hasChildren = box->HasChildren();
    m_children.push_back(std::make_unique<XMp4BoxItem>(std::move(box), this));
    // Parsing left the cursor behind the box's own fields and limited to the box's end, which is
    // where the children lie.
    if (hasChildren)
        m_children.back()->Walk(cursor, depth + 1);
}

}  // namespace YK::Utility
