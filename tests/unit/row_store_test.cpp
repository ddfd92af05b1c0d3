#include "catalogue/row_store.h"

#include "catalogue/catalogue_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using namespace tarvix;

RowStore readRows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "0000000" + std::to_string(i % 10) + "<tvx>2021-01-01 10:0" +
                std::to_string(i % 10) + "<tvx> 05s<tvx>memo " + std::to_string(i) +
                "<tvx>/gazou/" + std::to_string(i) + ".wmv\r\n";
    }
    RowStore rows;
    rows.readText(TextBlock(text), [](std::string_view) {});
    return rows;
}

// Copies share their entries until one of them changes: whichever side
// changes, and however, the other keeps exactly the rows it had, also when
// the copy is read on another thread (the catalogue's writer) meanwhile.
TEST(RowStoreTest, ACopyKeepsItsRowsWhateverTheOtherSideChanges) {
    const struct Case {
        const char* what;
        std::function<void(RowStore&)> change;
    } cases[] = {
        {"a row added",
         [](RowStore& r) {
             r.append(CatalogueRow{"9", "t", "0", "", "/new.wmv"});
         }},
        {"a memo", [](RowStore& r) { r.setField(3, 3, "changed"); }},
        {"a row removed", [](RowStore& r) { r.erase(0); }},
        {"a new order",
         [](RowStore& r) {
             r.reorder({2, 1, 0, 3, 4, 5, 6, 7, 8, 9});
         }},
        {"emptied", [](RowStore& r) { r.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool changeTheCopy : {false, true}) {
            RowStore original = readRows(10);
            const RowStore before = readRows(10);
            RowStore copy = original;
            // A reader elsewhere, as the writer reads its snapshot.
            std::thread reader([snapshot = changeTheCopy ? original : copy, &before] {
                EXPECT_EQ(snapshot, before);
            });
            c.change(changeTheCopy ? copy : original);
            reader.join();
            EXPECT_EQ(changeTheCopy ? original : copy, before);
            EXPECT_FALSE((changeTheCopy ? copy : original) == before);
        }
    }
}

// A path is kept in pieces (its folder once, its file name without what the
// ID and start time say): whatever the line, the pieces put back together
// are its bytes, and the file written from the store is the file read.
TEST(RowStoreTest, EveryLineReadsAndWritesBackByteForByte) {
    const std::string longId(300, '1');
    const std::string longMemo(70'000, 'm');
    const char* lines[] = {
        // A recording as the program names it, and near misses of that name.
        "00000052<tvx>2010-01-01 "
        "01:01<tvx>4m41s<tvx><tvx>/home/exam/gazou/0000005220100101010101.wmv",
        "00000052<tvx>2010-01-01 "
        "01:01<tvx>4m41s<tvx><tvx>/home/exam/gazou/0000005320100101010101.wmv",
        "00000052<tvx>2010-01-01 01:01<tvx> "
        "05s<tvx><tvx>/home/exam/gazou/0000005220100101010201.wmv",
        "00000052<tvx>2010-01-01 01:01<tvx> 05s<tvx><tvx>/home/exam/gazou/000000522010010101",
        "00000052<tvx>2010-01-01 01:01<tvx> 05s<tvx><tvx>/home/exam/gazou/00000052201001010101",
        "00000052<tvx>2010/01/01 01:01<tvx> "
        "05s<tvx><tvx>/home/exam/gazou/0000005220100101010101.wmv",
        "00000052<tvx>2010-01-01 01:01:00<tvx><tvx><tvx>/g/0000005220100101010100.wmv",
        "<tvx>2010-01-01 01:01<tvx><tvx><tvx>/g/20100101010100.wmv",
        // Paths without a folder, of only a folder, relative, with the
        // separator, and missing fields.
        "00000052<tvx>2010-01-01 01:01<tvx>0<tvx>memo<tvx>0000005220100101010101.wmv",
        "00000052<tvx>2010-01-01 01:01<tvx>0<tvx>memo<tvx>/home/exam/gazou/",
        "00000052<tvx>2010-01-01 01:01<tvx>0<tvx>memo<tvx>gazou/0000005220100101010101.wmv",
        "00000052<tvx>2010-01-01 01:01<tvx>0<tvx>memo<tvx>/a<tvx>b/0000005220100101010101.wmv",
        "00000052<tvx>2010-01-01 01:01<tvx>0<tvx>memo<tvx>",
        "00000052<tvx>2010-01-01 01:01",
        "<tvx><tvx><tvx><tvx>",
        // Bytes of another system: Shift-JIS memo and folder.
        "90000001<tvx>2010-01-01 "
        "01:01<tvx>0<tvx>\x8a\xe1\x90\x55<tvx>C:\\\x89\xe6/9000000120100101010101.wmv",
    };
    std::vector<std::string> texts(std::begin(lines), std::end(lines));
    texts.push_back(longId + "<tvx>2010-01-01 01:01<tvx>0<tvx><tvx>/g/" + longId +
                    "201001010101.wmv");
    texts.push_back("00000052<tvx>2010-01-01 01:01<tvx>0<tvx>" + longMemo + "<tvx>/g/x.wmv");
    texts.push_back("00000052<tvx>2010-01-01 01:01<tvx>0<tvx><tvx>/" + longMemo + "/x.wmv");
    std::string file;
    for (const std::string& text : texts) file += text + "\r\n";

    RowStore rows;
    rows.readText(TextBlock(file), [](std::string_view) {});
    ASSERT_EQ(rows.size(), texts.size());
    std::string room;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].substr(0, 120));
        const std::optional<CatalogueRow> expected = parseCatalogueLine(texts[i]);
        ASSERT_TRUE(expected);
        EXPECT_EQ(rows[i], *expected);
        for (int column = 0; column < kCatalogueColumnCount; ++column)
            EXPECT_EQ(rows.field(i, column, room), expected->field(column));
    }
    EXPECT_EQ(catalogueFileText({}, rows), catalogueFileText({}, [&] {
                  std::vector<CatalogueRow> parsed;
                  for (const std::string& text : texts) parsed.push_back(*parseCatalogueLine(text));
                  return parsed;
              }()));
}

// Each folder is kept once, in a table of 65,536 places: a file of more
// folders than that (only a hostile one has them) keeps the rest whole.
TEST(RowStoreTest, AFileOfMoreFoldersThanTheTableHoldsReadsBackWhole) {
    constexpr int kRows = 70'000;
    std::string file;
    for (int i = 0; i < kRows; ++i)
        file += "00000001<tvx>2010-01-01 01:01<tvx>0<tvx><tvx>/f" + std::to_string(i) +
                "/0000000120100101010101.wmv\r\n";
    const std::string original = file;
    RowStore rows;
    rows.readText(TextBlock(file), [](std::string_view) {});
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(catalogueFileText({}, rows), original);
}

// The reference list's rows are a subset sharing the store's text: they
// outlive the store they came from, and changes on either side stay there.
TEST(RowStoreTest, ASubsetKeepsItsRowsAfterTheStoreChangesOrGoes) {
    RowStore subset;
    RowStore before;
    {
        RowStore rows = readRows(10);
        rows.append(CatalogueRow{"9", "t", "0", "whole", "/new.wmv"});
        subset = rows.subset({10, 7, 2});
        before = subset;
        rows.setField(7, kMemoColumn, "changed");
        rows.erase(2);
    }
    EXPECT_EQ(subset, before);
    ASSERT_EQ(subset.size(), 3U);
    EXPECT_EQ(subset[0].memo, "whole");
    EXPECT_EQ(subset[1].memo, "memo 7");
    EXPECT_EQ(subset[2].path, "/gazou/2.wmv");
    subset.setField(1, kMemoColumn, "edited");
    EXPECT_EQ(subset[1].memo, "edited");
    EXPECT_EQ(before[1].memo, "memo 7");
}

}  // namespace
