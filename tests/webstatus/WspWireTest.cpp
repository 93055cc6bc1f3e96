// The remote definition against what the client sends: parameter names,
// types and directions read from the server's catalog, and the project's
// mirror SQL file against the schema definition, and upload batches sent
// ahead of their answers.
#include "WspServerFixture.h"
#include "data/schema/DBDefinition.h"
#include "webstatus/WebUpload.h"

namespace {

// "name type in|out" per parameter, as the catalog lists them.
QStringList CatalogParams(WspServer *server, const QString &function) {
    QStringList out;
    for (const QStringList &row : server->Sql(
             "SELECT a.name, format_type(a.type, NULL), a.mode FROM pg_proc p "
             "JOIN pg_namespace n ON n.oid = p.pronamespace, "
             "LATERAL unnest(p.proargnames, coalesce(p.proallargtypes, p.proargtypes::oid[]), "
             "coalesce(p.proargmodes, array_fill('i'::\"char\", "
             "ARRAY[cardinality(p.proargtypes::oid[])]))) WITH ORDINALITY AS a(name, type, mode, k) "
             "WHERE n.nspname = 'public' AND p.proname = '" + function + "' ORDER BY a.k"))
        out << row[0] + " " + row[1] + " " + (row[2] == "o" ? "out" : "in");
    return out;
}

QStringList ClientParams(const WSPWire::CommandDef &cmd) {
    QStringList out;
    for (const WSPWire::ParamDef &p : cmd.Params)
        out << p.Name + " " + WSPWire::ServerTypeName(p.Type) + " " +
                   (p.Dir == WSPWire::Direction::Out ? "out" : "in");
    return out;
}

} // namespace

TEST(WspWire, RemoteProceduresTakeWhatTheClientSends) {
    WspServer *server = WspServer::Get();
    ASSERT_NE(server, nullptr);
    for (const WSPWire::CommandDef *cmd :
         {&WSPWire::Login(), &WSPWire::Logout(), &WSPWire::UpdateCycleBegin(),
          &WSPWire::UpdateCycleEnd(), &WSPWire::ConfirmExternalJobs()})
        EXPECT_EQ(CatalogParams(server, cmd->Text), ClientParams(*cmd)) << cmd->Text.toStdString();

    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    int uploaded = 0;
    for (const SchemaFile &file : def.Files)
        for (const SchemaTable &table : file.Tables) {
            if (!table.UploadToWeb)
                continue;
            ++uploaded;
            QStringList client;
            for (const WebUpload::SentField &f : WebUpload::SentFields(table))
                client << f.Name + " " + WSPWire::ServerTypeName(f.Type) + " in";
            EXPECT_EQ(CatalogParams(server, "Upload" + table.Name), client)
                << table.Name.toStdString();
        }
    EXPECT_EQ(uploaded, 18);

    // The query commands: owner code, then a table name or a serial number.
    EXPECT_EQ(CatalogParams(server, "GetChangeNumberRanges").mid(0, 1),
              QStringList{"TVNCode character varying in"});
    EXPECT_EQ(CatalogParams(server, "GetHighestChangeNumbers"),
              (QStringList{"TVNCode character varying in", "TableName character varying in"}));
    EXPECT_EQ(CatalogParams(server, "GetExternalJobs"),
              (QStringList{"TVNCode character varying in", "LastSerial integer in"}));
}

TEST(WspWire, MirrorSqlFileFollowsTheSchemaDefinition) {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    const QString expected = WebUpload::MirrorSql(def);
    const QString path = QDir::cleanPath(QV_FIXTURES "/../../src/webstatus/remote/02-mirror.sql");
    if (qEnvironmentVariableIsSet("QV_WRITE_REMOTE_SQL")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(expected.toUtf8());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
}

// Batches of upload calls sent ahead of their answers: each batch commits
// whole or not at all, and a refused batch takes the ones sent behind it
// down with the connection, so none of their rows counts as stored.
TEST_F(WspWindowTest, UploadBatchesInFlightCommitWholeOrNotAtAll) {
    using WSPWire::ParamType;
    auto row = [](const char *code, int serial) {
        return std::vector<Value>{Value::Text(code), Value::Text("K"), Value::Long(0),
                                  Value::Text("t"), Value::Long(serial), Value::Long(serial)};
    };
    const std::vector<ParamType> types = {ParamType::VarChar, ParamType::VarChar, ParamType::Int,
                                          ParamType::VarChar, ParamType::Int, ParamType::Int};
    struct Case {
        const char *name;
        std::vector<std::vector<Value>> first, second;
        int failedRow; // of the first batch; -2: both stored
        const char *stored;
    };
    const Case cases[] = {
        {"both stored", {row("ABC", 1), row("ABC", 2)}, {row("ABC", 3)}, -2, "1,2,3"},
        {"a refused row in the first", {row("ABC", 1), row("XYZ", 2)}, {row("ABC", 3)}, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->Sql("TRUNCATE mirror.\"Default\"");
        auto conn = WspServer::Connect(server->Host());
        conn->Prepare("up", "UploadDefault", types);
        conn->SendPreparedBatch("up", c.first);
        conn->SendPreparedBatch("up", c.second);
        EXPECT_EQ(conn->PendingBatches(), 2u);
        int failedRow = -1;
        if (c.failedRow == -2) {
            conn->CollectPreparedBatch(failedRow);
            conn->CollectPreparedBatch(failedRow);
            EXPECT_TRUE(conn->IsOpen());
        } else {
            EXPECT_THROW(conn->CollectPreparedBatch(failedRow), WSPError);
            EXPECT_EQ(failedRow, c.failedRow);
            EXPECT_FALSE(conn->IsOpen());
            EXPECT_EQ(conn->PendingBatches(), 0u);
        }
        EXPECT_EQ(server->Scalar("SELECT coalesce(string_agg(\"SerialNumber\"::text, ',' ORDER BY "
                                 "1), '') FROM mirror.\"Default\""),
                  c.stored);
    }
}
