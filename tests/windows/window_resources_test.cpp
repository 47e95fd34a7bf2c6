// The image's resources: the walk of the resource directory by type, name
// and first language, and the menu template read from what it finds.
#include "window_system/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "win32/constants.h"
#include "window_system/menu.h"
#include "vm/guest_memory.h"
#include "vm/image_layout.h"
#include "vm/pe_format.h"

namespace tarn {
namespace {

using namespace win32;

// Builds a small resource section in guest memory and checks how resources are looked up and menu
// templates are parsed. SetUp lays out the directory levels, two data entries and two menus in a
// Block, and load copies that into a fresh GuestMemory along with the header fields that locate
// it. Tests then go through menu() to findResource, and pass the address and size it returns to
// parseMenuTemplate. Those that need damage alter a copy of the block, the declared size or the
// guest memory itself. Directory targets count from this section's start, data addresses from the
// image base.
constexpr uint32_t kSection = layout::kImageBase + layout::kResourceRva;

// A resource block written piece by piece at offsets of its own.
class Block {
 public:
  void u16(uint32_t at, uint16_t v) { put(at, &v, 2); }
  void u32(uint32_t at, uint32_t v) { put(at, &v, 4); }
  // A directory: named and numbered entries (id or name offset, target).
  void directory(uint32_t at, std::vector<std::pair<uint32_t, uint32_t>> named,
                 std::vector<std::pair<uint32_t, uint32_t>> numbered) {
    // The two counts end the 16-byte header, and the 8-byte entries follow at once, named ones
    // before numbered ones. A directory with n entries therefore takes 16 + 8n bytes; the offsets
    // in SetUp depend on that.
    u16(at + 12, static_cast<uint16_t>(named.size()));
    u16(at + 14, static_cast<uint16_t>(numbered.size()));
    uint32_t e = at + 16;
    for (auto& [name, target] : named) {
      // The high bit marks the rest as the offset of a name, not a number. In a target, the same
      // bit marks a further directory, and its absence a data entry.
      u32(e, 0x80000000 | name);
      u32(e + 4, target);
      e += 8;
    }
    for (auto& [id, target] : numbered) {
      u32(e, id);
      u32(e + 4, target);
      e += 8;
    }
  }
  void name(uint32_t at, const std::u16string& s) {
    // Names carry a length in characters and no terminator, unlike the menu texts below.
    u16(at, static_cast<uint16_t>(s.size()));
    for (size_t i = 0; i < s.size(); ++i) u16(at + 2 + 2 * static_cast<uint32_t>(i), s[i]);
  }
  // Menu items from `at`; returns the end.
  uint32_t item(uint32_t at, uint16_t flags, int id, const std::u16string& text) {
    u16(at, flags);
    at += 2;
    // A pop-up has no id field in the template; a negative id leaves it out. The pop-up's own
    // items follow directly after its text.
    if (id >= 0) {
      u16(at, static_cast<uint16_t>(id));
      at += 2;
    }
    for (char16_t c : text) {
      u16(at, c);
      at += 2;
    }
    u16(at, 0);
    return at + 2;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void put(uint32_t at, const void* v, size_t n) {
    // Pieces may be written in any order: the block grows to fit and gaps are filled with zeros.
    // The unwritten header fields rely on this, and so do the four zero bytes that open each menu
    // template.
    if (bytes_.size() < at + n) bytes_.resize(at + n);
    std::memcpy(bytes_.data() + at, v, n);
  }
  std::vector<uint8_t> bytes_;
};

class WindowResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Types 3 (empty) and 4; menus "MENU1" (language 1033) and 5.
    b_.directory(0x00, {}, {{3, 0x80000020}, {4, 0x80000030}});
    // With no entries this is just a 16-byte header, so the next directory can start at 0x30.
    b_.directory(0x20, {}, {});
    b_.directory(0x30, {{0x100, 0x80000050}}, {{5, 0x80000068}});
    b_.directory(0x50, {}, {{1033, 0x80}});
    b_.directory(0x68, {}, {{0, 0x90}});
    b_.name(0x100, u"MENU1");
    uint32_t end = b_.item(0x124, MF_POPUP, -1, u"&File");
    end = b_.item(end, 0, 16, u"&Open");
    end = b_.item(end, MF_GRAYED, 17, u"&Save");
    // Flags, id and text all zero or empty: this is how a template writes a separator.
    end = b_.item(end, 0, 0, u"");
    // MF_END closes the level, so the next item, "&Help", belongs to the menu bar again.
    end = b_.item(end, MF_END, 18, u"E&xit\tAlt+F4");
    end = b_.item(end, MF_POPUP | MF_END, -1, u"&Help");
    end = b_.item(end, MF_END | MF_CHECKED, 19, u"&About");
    // Counts from the template header at 0x120, not from the first item at 0x124. The items end at
    // 0x196, which gives 0x76 bytes.
    menuSize_ = end - 0x120;
    ASSERT_LE(end, 0x1C0u);  // before the second menu
    // A data entry holds an address relative to the image base, so the section's own offset is
    // added; the lookup should return kSection + 0x120.
    b_.u32(0x80, layout::kResourceRva + 0x120);
    b_.u32(0x84, menuSize_);
    end = b_.item(0x1C4, MF_END, 7, u"&Go");
    b_.u32(0x90, layout::kResourceRva + 0x1C0);
    b_.u32(0x94, end - 0x1C0);
    load(b_);
  }

  // Replaces the whole guest memory, so changes made to the earlier one are gone. A size of 0
  // means the block's real size; to declare an empty directory, overwrite the field after the
  // call.
  void load(const Block& b, uint32_t size = 0) {
    mem_ = std::make_unique<GuestMemory>();
    mem_->map(layout::kImageBase, 0x1000, Access::readWrite);
    mem_->map(kSection, 0x1000, Access::readWrite);
    mem_->write32(layout::kImageBase + pe::kResourceDirectory, layout::kResourceRva);
    mem_->write32(layout::kImageBase + pe::kResourceDirectorySize,
                  size ? size : static_cast<uint32_t>(b.bytes().size()));
    mem_->write(kSection, b.bytes().data(), static_cast<uint32_t>(b.bytes().size()));
    mem_->map(0x10000, 0x1000, Access::readWrite);
  }

  // A name as the guest passes it: a text in its memory.
  ResourceName text(const std::string& s) {
    // The terminator is written too. Every call uses the same address, the first one that Win32
    // does not take for a resource number, and overwrites the previous text.
    mem_->write(0x10000, s.c_str(), static_cast<uint32_t>(s.size() + 1));
    return ResourceName::fromGuest(*mem_, 0x10000);
  }

  std::optional<ResourceData> menu(const ResourceName& name) {
    return findResource(*mem_, ResourceName::number(kMenuResource), name, error_);
  }

  Block b_;
  uint32_t menuSize_ = 0;
  std::unique_ptr<GuestMemory> mem_;
  uint32_t error_ = 0;
};

TEST_F(WindowResources, FindsByNameWithoutRegardToCaseAndByNumber) {
  auto byName = menu(text("menu1"));
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->address, kSection + 0x120);
  EXPECT_EQ(byName->size, menuSize_);
  EXPECT_EQ(error_, 0u);
  auto byNumber = menu(ResourceName::number(5));
  ASSERT_TRUE(byNumber);
  EXPECT_EQ(byNumber->address, kSection + 0x1C0);
  auto byHash = menu(text("#5"));  // "#5" names the number 5
  ASSERT_TRUE(byHash);
  EXPECT_EQ(byHash->address, kSection + 0x1C0);
}

TEST_F(WindowResources, MissingOnesSayWhatIsMissing) {
  EXPECT_FALSE(menu(text("NOPE")));
  EXPECT_EQ(error_, ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_FALSE(menu(ResourceName::number(6)));
  EXPECT_EQ(error_, ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_FALSE(findResource(*mem_, ResourceName::number(9), ResourceName::number(5), error_));
  EXPECT_EQ(error_, ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_FALSE(findResource(*mem_, ResourceName::number(3), ResourceName::number(5), error_));
  EXPECT_EQ(error_, ERROR_RESOURCE_NAME_NOT_FOUND);  // type 3 holds nothing
}

TEST_F(WindowResources, DamagedOrMissingDirectoryFindsNothing) {
  // The bytes are all still in memory; only the declared size, 8, is less than the 16-byte root
  // header.
  load(b_, 8);  // the directory is cut off inside the root
  EXPECT_FALSE(menu(ResourceName::number(5)));
  Block huge = b_;
  huge.u16(0x30 + 14, 0xFFFF);  // more entries than the block holds
  load(huge);
  EXPECT_FALSE(menu(ResourceName::number(5)));
  Block outside = b_;
  // 0x94 is the size field in the data entry of menu 5. The address before it stays valid, so only
  // the length can cause the refusal.
  outside.u32(0x94, 0x10000);  // data running past the section
  load(outside);
  EXPECT_FALSE(menu(ResourceName::number(5)));
  load(b_);
  mem_->write32(layout::kImageBase + pe::kResourceDirectorySize, 0);  // no resources
  EXPECT_FALSE(menu(ResourceName::number(5)));
}

TEST_F(WindowResources, MenuTemplateGivesTheTree) {
  auto data = menu(text("MENU1"));
  ASSERT_TRUE(data);
  auto m = parseMenuTemplate(*mem_, data->address, data->size);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->items.size(), 2u);
  const MenuItem& file = m->items[0];
  EXPECT_EQ(file.text, "&File");
  ASSERT_TRUE(file.popup);
  ASSERT_EQ(file.popup->items.size(), 4u);
  EXPECT_EQ(file.popup->items[0].id, 16u);
  EXPECT_EQ(file.popup->items[1].flags & MF_GRAYED, MF_GRAYED);
  // The template held no such flag; the parser sets it on recognizing the empty item.
  EXPECT_TRUE(file.popup->items[2].flags & MF_SEPARATOR);
  EXPECT_EQ(file.popup->items[3].text, "E&xit\tAlt+F4");
  EXPECT_TRUE(m->items[1].popup->items[0].flags & MF_CHECKED);

  auto go = menu(ResourceName::number(5));
  auto top = parseMenuTemplate(*mem_, go->address, go->size);
  ASSERT_TRUE(top);
  ASSERT_EQ(top->items.size(), 1u);
  EXPECT_EQ(top->items[0].id, 7u);
  EXPECT_FALSE(top->items[0].popup);
}

TEST_F(WindowResources, DamagedTemplateIsRefused) {
  auto data = menu(text("MENU1"));
  ASSERT_TRUE(data);
  // The last 6 bytes are "u", "t" and the terminator of "&About", so that text would run past the
  // end.
  EXPECT_FALSE(parseMenuTemplate(*mem_, data->address, data->size - 6));  // cut inside an item
  // Shorter than the 4-byte template header.
  EXPECT_FALSE(parseMenuTemplate(*mem_, data->address, 3));
  mem_->write16(data->address, 1);  // the extended template (version 1)
  EXPECT_FALSE(parseMenuTemplate(*mem_, data->address, data->size));
}

TEST_F(WindowResources, EnableMenuItemReturnsThePreviousState) {
  auto data = menu(text("MENU1"));
  auto m = parseMenuTemplate(*mem_, data->address, data->size);
  ASSERT_TRUE(m);
  // The calls build on each other: each returns the state the one before left. Item 17 starts
  // grayed by the template and is found by its id inside the first pop-up.
  EXPECT_EQ(enableMenuItem(*m, 17, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(enableMenuItem(*m, 17, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(enableMenuItem(*m, 17, MF_DISABLED), MF_GRAYED);
  EXPECT_EQ(enableMenuItem(*m, 19, MF_GRAYED), MF_ENABLED);  // found inside the second pop-up
  // Position 1 in the menu bar is "&Help". Graying its item 19 just before has not changed the
  // pop-up's own state.
  EXPECT_EQ(enableMenuItem(*m, 1, MF_GRAYED | MF_BYPOSITION), MF_ENABLED);  // the pop-up itself
  // The bar has positions 0 and 1 only; a position past the end and an unknown id give the same
  // answer, all bits set.
  EXPECT_EQ(enableMenuItem(*m, 2, MF_GRAYED | MF_BYPOSITION), 0xFFFFFFFFu);
  EXPECT_EQ(enableMenuItem(*m, 99, MF_GRAYED), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tarn
