// The layouts before data version 3.3a: the positions the old-version
// imports write by number, the widths the conversion copies into the 3.3a
// fields, and what each old version's files hold.
#include "data/schema/LegacyLayout.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Checks the table definitions that LegacyLayout gives for an old data version, without opening a
// database. One test pins field positions, one compares text widths with their target fields, and
// one compares neighbouring versions to see that each holds what its steps had added. The two
// helpers turn a table into its list of names, for order and presence, or find one field by name,
// for its type or size.
QStringList Names(const SchemaTable &t) {
    QStringList out;
    for (const SchemaField &f : t.Fields)
        out << f.Name;
    return out;
}

// The result refers into t, so t must live as long as it is used; a temporary table is good for
// one expression. An unknown name throws, which fails the test instead of comparing a made-up
// field.
const SchemaField &Field(const SchemaTable &t, const QString &name) {
    for (const SchemaField &f : t.Fields)
        if (f.Name == name)
            return f;
    throw std::runtime_error(("no field " + name).toStdString());
}

TEST(LegacyLayoutTest, FieldsStandWhereTheImportsWriteThem) {
    struct Pinned {
        const char *table;
        int position; // from 1
        const char *field;
    };
    // A field inserted or moved ahead of one of these shifts it, and an import that writes by
    // number would then fill the wrong field. TopDest0 to TopDest9 take positions 27 to 36.
    const std::vector<Pinned> pinned = {
        {"Job", 1, "SerialNumber"},
        {"Job", 11, "CourierNumber"},
        {"Job", 68, "IsSpecialInstructions"},
        {"ScheduledJob", 6, "FromID"},
        {"ScheduledJob", 7, "ToID"},
        {"ScheduledJob", 11, "ReleaseTime"},
        {"ScheduledJob", 45, "IsSpecialInstructions"},
        {"Client", 20, "IsDiscountRunOnly"},
        {"Client", 23, "TVNCode"},
        {"Client", 26, "DestinationID"},
        {"Client", 27, "TopDest0"},
        {"Client", 36, "TopDest9"},
        {"Client", 37, "ChangeNumber"},
        {"Client", 38, "EmailAddress"},
        {"Client", 39, "AutoEmailAddress"},
    };
    for (const Pinned &p : pinned) {
        SCOPED_TRACE(std::string(p.table) + " " + p.field);
        // Positions count from 1 and the list from 0, so position 68 is index 67. Past the end,
        // value() gives an empty text, which shows as a mismatch.
        EXPECT_EQ(Names(LegacyLayout::Table(p.table, "3.2a")).value(p.position - 1), p.field);
    }

    const QStringList job = Names(LegacyLayout::Table("Job", "3.2a"));
    // These bounds are list indexes: below 10 means one of positions 1 to 10, ahead of
    // CourierNumber at 11, and below 67 means ahead of IsSpecialInstructions at 68.
    EXPECT_LT(job.indexOf("CourierInitials"), 10);
    for (const char *f : {"SpecialInst", "ServiceCode", "ChangeNumber"})
        EXPECT_LT(job.indexOf(f), 67) << f;
    EXPECT_GT(job.indexOf("PriorityNumber"), 67);
    // Positions 14 to 19 must all be date fields, whatever their names.
    for (int p = 14; p <= 19; ++p)
        EXPECT_EQ(Field(LegacyLayout::Table("Job", "3.2a"), job[p - 1]).FieldType,
                  FieldTypeCode::DateTime)
            << p;

    // ScheduledJob: 47 fields before 3.1g, the six of 3.1g after them.
    const QStringList sched = Names(LegacyLayout::Table("ScheduledJob", "3.2a"));
    EXPECT_EQ(Names(LegacyLayout::Table("ScheduledJob", "3.1f")).size(), 47);
    EXPECT_EQ(sched.mid(45, 2), (QStringList{"PriorityNumber", "ChangeNumber"}));
    EXPECT_EQ(sched.mid(47), (QStringList{"IsManualServiceAmt", "IsManualRTAmt", "CourierInitials",
                                          "CourierNumber", "ManualCourierFee", "CourierFee"}));
    // Positions 10 and 12, on either side of ReleaseTime at 11.
    EXPECT_EQ((QStringList{sched[9], sched[11]}), (QStringList{"SpareDateTime", "ChangeDateTime"}));
    for (const char *f : {"SerialNumber", "SpecialInst", "ServiceCode"}) {
        const int p = int(sched.indexOf(f)) + 1;
        // Leaves out FromID and ToID at 6 and 7, the three time fields at 10 to 12, and everything
        // from IsSpecialInstructions at 45 onwards.
        EXPECT_TRUE(p <= 5 || p == 8 || p == 9 || (p >= 13 && p <= 44)) << f;
    }
}

TEST(LegacyLayoutTest, OldTextsFitTheFieldsTheyAreCopiedInto) {
    const SchemaTable job = LegacyLayout::Table("Job", "3.2a");
    // A wider old field could hold a text that does not fit the new one.
    EXPECT_LE(Field(job, "AcceptedBy").Size, 28); // JobStop.ContactPerson
    for (const SchemaTable &t : {job, LegacyLayout::Table("ScheduledJob", "3.2a")})
        for (const char *f : {"Debit1Text", "Debit2Text"})
            EXPECT_LE(Field(t, f).Size, 40) << f; // Description
}

TEST(LegacyLayoutTest, EachVersionHoldsWhatItsStepsHadAdded) {
    // Before 3.1d the discount field has its old name; 3.1j's indexes, 3.1n's
    // fields and 3.2a's field come with their versions.
    EXPECT_TRUE(Names(LegacyLayout::Table("Client", "3.1c")).contains("IsSpare1"));
    EXPECT_TRUE(Names(LegacyLayout::Table("Client", "3.1d")).contains("IsDiscountRunOnly"));
    // "3.1z" sorts after all the 3.1 steps and before "3.2a", so it stands for data that has
    // everything except 3.2a's field.
    EXPECT_FALSE(Names(LegacyLayout::Table("Client", "3.1z")).contains("IsAcceptedByOnInvoice"));
    EXPECT_TRUE(Names(LegacyLayout::Table("Job", "3.1n")).endsWith("AutoLine5PerCent"));
    EXPECT_FALSE(Names(LegacyLayout::Table("Job", "3.1m")).contains("IsLine5AutoPrice"));
    // The step to 3.1j adds exactly two indexes to Job.
    EXPECT_EQ(LegacyLayout::Table("Job", "3.1i").Indexes.size() + 2,
              LegacyLayout::Table("Job", "3.1j").Indexes.size());

    const SchemaDefinition def = LegacyLayout::Definition("3.2a");
    QStringList files, tables;
    for (const SchemaFile &f : def.Files) {
        files << f.FileName;
        for (const SchemaTable &t : f.Tables) {
            tables << t.Name;
            // Labels compare as text here too, so a field or index marked "3.3a" or later would
            // fail.
            for (const SchemaField &x : t.Fields)
                EXPECT_TRUE(x.VersionAdded <= "3.2a") << x.Name.toStdString();
            for (const SchemaIndex &x : t.Indexes)
                EXPECT_TRUE(x.VersionAdded <= "3.2a") << x.Name.toStdString();
        }
    }
    EXPECT_FALSE(files.contains("ExternalJobs.kv3"));
    // Tables that must not be in a layout older than 3.3a.
    for (const char *t : {"SalesItem", "JobStop", "JobLineItem", "DriverRate"})
        EXPECT_FALSE(tables.contains(t)) << t;
    EXPECT_EQ(files.size(), 9);
}

} // namespace
