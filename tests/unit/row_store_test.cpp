#include "catalogue/row_store.h"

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

}  // namespace
