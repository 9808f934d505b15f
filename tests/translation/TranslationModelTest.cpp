/*
 * Checks the list model over a translation map and the filtering model on top of it. Both are
 * built from one small constant map, and rows are read back through get() and compared by role
 * name. Edits go in by key, mark their row as modified and come out again through save(). The
 * filtering model shares the message model and is watched through its signals, to tell a real
 * refilter from a repeated request.
 */
#include "translation/TranslationModel.h"
#include "translation/TranslationFilteringModel.h"

#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

namespace {

using qv::test::mapOf;
using translation::TranslationFilteringModel;
using translation::TranslationModel;

// Written out of order on purpose: the model's rows are A/one without a comment, A/one with
// "note", then B/two.
const translation::ContextMap kMap = mapOf({
    { "B", "two", "", "два", true },
    { "A", "one", "note", "", false },
    { "A", "one", "", "один", true },
});

TEST(TranslationModel, listsTheMessagesInMapOrderUnderTheEditorsRoles)
{
    TranslationModel model(kMap);
    ASSERT_EQ(model.rowCount(), 3);
    const QHash<int, QByteArray> roles = model.roleNames();
    // The numbers run on from Qt::UserRole, which is 256.
    EXPECT_EQ(roles.value(257), "context");
    EXPECT_EQ(roles.value(258), "source");
    EXPECT_EQ(roles.value(259), "translation");
    EXPECT_EQ(roles.value(260), "comment");
    EXPECT_EQ(roles.value(261), "ok");
    EXPECT_EQ(roles.value(262), "modified");
    EXPECT_FALSE(model.index(0).data(Qt::DisplayRole).isValid());

    const QVariantMap expected { { "context", "A" }, { "source", "one" }, { "translation", "" },
        { "comment", "note" }, { "ok", false }, { "modified", false } };
    EXPECT_EQ(model.get(1), expected) << "the key orders by source, then by comment";
    EXPECT_EQ(model.get(0).value("comment"), QString());
    EXPECT_EQ(model.get(2).value("context"), QStringLiteral("B"));
    // A row outside the list, on either side, gives an empty map rather than an error.
    EXPECT_EQ(model.get(3), QVariantMap());
    EXPECT_EQ(model.get(-1), QVariantMap());
    EXPECT_EQ(model.save(), kMap);
}

TEST(TranslationModel, marksUpdatedRowsUntilTheMarksAreReset)
{
    TranslationModel model(kMap);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateItem("A", "one", "note", "одна", true);
    model.updateItem("A", "one", "other", "x", true);
    ASSERT_EQ(changed.count(), 1) << "a key that is not there changes nothing";
    EXPECT_EQ(changed.first().first().toModelIndex().row(), 1);
    EXPECT_EQ(model.get(1).value("translation"), QStringLiteral("одна"));
    EXPECT_TRUE(model.get(1).value("modified").toBool());
    EXPECT_FALSE(model.get(0).value("modified").toBool());

    translation::ContextMap expected = kMap;
    // Saving must carry the edit and leave the other messages equal to the original map.
    expected["A"][{ "one", "note" }] = { "одна", true };
    EXPECT_EQ(model.save(), expected);

    changed.clear();
    model.resetModified();
    EXPECT_EQ(changed.count(), 1) << "only the marked row is reported";
    EXPECT_FALSE(model.get(1).value("modified").toBool());
}

TEST(TranslationFilteringModel, mapsItsRowsToTheMessagesAndFiltersOnlyOnChange)
{
    auto messages = std::make_shared<TranslationModel>(kMap);
    TranslationFilteringModel filtering(messages);
    // A refilter may show as any of these four signals, so they all feed one counter.
    int refilters = 0;
    const auto count = [&refilters] { ++refilters; };
    QObject::connect(&filtering, &QAbstractItemModel::rowsRemoved, count);
    QObject::connect(&filtering, &QAbstractItemModel::rowsInserted, count);
    QObject::connect(&filtering, &QAbstractItemModel::layoutChanged, count);
    QObject::connect(&filtering, &QAbstractItemModel::modelReset, count);
    ASSERT_EQ(filtering.rowCount(), 3);

    // Blanks around the text and its case are ignored, so this finds "два" in a translation.
    filtering.setFilteringOptions("  ДВА ", false);
    ASSERT_EQ(filtering.rowCount(), 1);
    EXPECT_EQ(filtering.get(0).value("source"), QStringLiteral("two"));
    EXPECT_EQ(filtering.get(1), QVariantMap());
    EXPECT_GT(refilters, 0);

    refilters = 0;
    filtering.setFilteringOptions("ДВА", false);
    EXPECT_EQ(refilters, 0) << "the same trimmed text filters nothing";

    // With no text, the flag alone narrows the list to the one message that isn't finished.
    filtering.setFilteringOptions("", true);
    ASSERT_EQ(filtering.rowCount(), 1);
    EXPECT_EQ(filtering.get(0).value("comment"), QStringLiteral("note"));
}

} // namespace
