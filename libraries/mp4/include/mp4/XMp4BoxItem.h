#pragma once
// A node of the box tree: the box it holds (none for the root), its parent and its
// children in file order. Only boxes of known types get a node.
#include "mp4/XMp4BaseBox.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace YK::Utility {

class XMp4BoxItem {
public:
    // Deepest nesting of boxes that is walked; real files need 8 levels.
    static constexpr int kMaxDepth = 32;

    // The root of a tree.
    XMp4BoxItem() = default;
    XMp4BoxItem(std::unique_ptr<XMp4BaseBox> box, XMp4BoxItem* parent);
    virtual ~XMp4BoxItem();

    XMp4BoxItem(const XMp4BoxItem&) = delete;
    XMp4BoxItem& operator=(const XMp4BoxItem&) = delete;

    const XMp4BaseBox* Box() const { return m_box.get(); }
    // The box as its class, or none when it is of another class.
    template <class T>
    const T* BoxAs() const { return dynamic_cast<const T*>(m_box.get()); }
    // The box's type; empty for the root.
    std::string Type() const;
    XMp4BoxItem* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<XMp4BoxItem>>& Children() const { return m_children; }

    // A child by key: "type" the first of that type; "type_N" the N-th counted from the last
    // (0 = the last); "N_type" the N-th counted from the first; "type_" the last; "_type" the
    // first; N counts modulo 256. When no child matches, a diagnostic line is written and the
    // item itself is returned.
    XMp4BoxItem& operator[](const std::string& key);
    bool Has(std::string_view type) const;
    // The first child of this type, or none.
    XMp4BoxItem* Find(std::string_view type) const;
    // All children of this type, in file order.
    std::vector<XMp4BoxItem*> GetAll(std::string_view type) const;

    // Replaces the children with the boxes of a whole file held in memory.
    void ParseBuffer(const uint8_t* data, uint64_t length);
    // Replaces the children with the top-level boxes of an open file of this length. Media
    // data and free space are passed over by their headers; every other box of a known type
    // is read into memory and walked. False when the file cannot be read or memory runs out.
    bool ParseFile(std::FILE* file, uint64_t length);

private:
    // Walks the boxes from the cursor's position to its end into children of this item.
    void Walk(XMp4Cursor cursor, int depth);
    // Parses the one box that spans the cursor, and its children; unknown types are dropped.
    void AddBox(XMp4Cursor cursor, int depth);
    XMp4BoxItem* Pick(std::string_view type, bool fromLast, unsigned index);

    std::unique_ptr<XMp4BaseBox> m_box;
    XMp4BoxItem* m_parent = nullptr;
    std::vector<std::unique_ptr<XMp4BoxItem>> m_children;
};

}  // namespace YK::Utility
