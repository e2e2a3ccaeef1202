// Resources by number and by name, texts cut to a buffer, image lists.
#include <QDir>
#include <QImage>

#include <cstring>
#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace {

TEST(Resources, NamesMatchRegardlessOfCase) {
    Instance instance = TestInstance();
    for (const char* name : {"TestMenu", "testmenu", "TESTMENU"})
        EXPECT_NE(FindMenuDef(instance, name), nullptr) << name;
    EXPECT_NE(FindMenuDef(instance, "testPOPUP"), nullptr);
    // One letter too many must not match: the whole name counts, not its beginning.
    EXPECT_EQ(FindMenuDef(instance, "TestMenus"), nullptr);
    EXPECT_NE(FindImageDef(instance, "FOLDER"), nullptr);
    EXPECT_NE(FindImageDef(instance, 401), nullptr);
    EXPECT_EQ(FindImageDef(instance, 999), nullptr);
    Menu menu = LoadMenuResource(instance, "testpopup");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(GetSubMenu(menu, 0), nullptr);
    // The resource has one top-level popup, so index 1 is already past the end and gives null.
    EXPECT_EQ(GetSubMenu(menu, 1), nullptr);
    DestroyMenu(menu);
}

TEST(Resources, TextsAreCutToTheBufferNeverInsideACharacter) {
    struct Case {
        int number;
        int size;
        const char* expected;
    };
    // The size includes the terminator. "Sixteen letters!" has 16 bytes, so a size of 16 leaves
    // room for 15 and drops the "!". The other text also has 16 bytes; 15 would end in the first
    // byte of its last character, so only the 14 before it are kept.
    const Case cases[] = {
        {kTextPlain, 64, "Sixteen letters!"},
        {kTextPlain, 16, "Sixteen letters"}, // the terminator counts
        {kTextPlain, 1, ""},
        {kTextUtf8Cut, 17, "Lakeside roads\xc3\xa9"},
        {kTextUtf8Cut, 16, "Lakeside roads"}, // not half of the last character
        {999, 16, ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        // The fill leaves no terminator in the buffer, so the comparison fails if LoadText writes
        // nothing, even for the unknown number 999 where an empty text is expected.
        std::memset(buf, 'x', sizeof buf);
        int length = LoadText(TestInstance(), c.number, buf, c.size);
        EXPECT_STREQ(buf, c.expected) << c.number << " in " << c.size;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(ImageLists, AddImagesByNumberOrNameAndRefuseMissingOnes) {
    ImageList list = CreateImageList(16, 16, false, 2, 10);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(AddBitmapImage(list, TestInstance(), 400), 0);
    EXPECT_EQ(AddBitmapImage(list, TestInstance(), "folder"), 1);
    EXPECT_EQ(AddIconImage(list, TestInstance(), 401), 2);
    EXPECT_EQ(AddBitmapImage(list, TestInstance(), 999), -1); // no such resource
    EXPECT_EQ(AddIconImage(list, TestInstance(), 402), -1);   // its file is missing
    // The two refused images took no index: the list still ends at 2, the last one given out.
    EXPECT_EQ(ImageCount(list), 3);
    DestroyImageList(list);
    // A width of zero is refused with null instead of giving an empty list.
    EXPECT_EQ(CreateImageList(0, 16, true, 1, 0), nullptr);
}

TEST(StandardImages, EveryOneOfOurOwnDrawingsRenders) {
    QStringList files = QDir(":/platform/images").entryList({"*.svg"});
    // The exact count keeps the loop from passing on an empty listing. It has to change whenever a
    // drawing is added or removed.
    EXPECT_EQ(files.size(), 23);
    for (const QString& file : files) {
        QImage image = RenderSvgPixmap(":/platform/images/" + file, 16, 16).toImage();
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        // An image can be valid and still blank, so more than 20 of its 256 pixels must have some
        // opacity.
        EXPECT_GT(painted, 20) << file.toStdString();
    }
}

} // namespace
