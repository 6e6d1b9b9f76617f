// The repository client when things go wrong: URLs that cannot be used, servers that refuse
// or vanish mid-transfer, a newer schema, a user who may only read, two editors at once.

#include "tests/repository/RepositoryTestSupport.h"

#include "repository/RepositoryUrl.h"
#include "trace/FunctionTracerInternal.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>
#include <future>
#include <thread>

using namespace RepositoryTest;
using Repository::CRepositoryStorageManager;

namespace
{

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "zevx.repository") == 0)
        g_warnings << message;
}

QString describe(const Repository::RepositoryUrl& url)
{
    using Kind = Repository::RepositoryUrl::Kind;
    if (url.kind == Kind::None)
        return QStringLiteral("none");
    if (url.kind == Kind::Sqlite)
        return QStringLiteral("sqlite ") + url.path;
    return QStringLiteral("pg user=%1 password=%2 host=%3 port=%4 db=%5 ssl=%6 timeout=%7")
        .arg(url.user, url.password, url.host)
        .arg(url.port)
        .arg(url.database, url.sslmode)
        .arg(url.connectTimeout);
}

} // namespace

class TestRepositoryFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { stopSharedServer(); }
    void cleanup();

    void urlForms_data();
    void urlForms();
    void urlWithoutPassword_data();
    void urlWithoutPassword();
    void connectionRefused_data();
    void connectionRefused();
    void newerSchemaRefused_data() { addBackendRows(); }
    void newerSchemaRefused();
    void readOnlyUser_data() { addPostgresRow(); }
    void readOnlyUser();
    void serverStoppedMidTransfer_data() { addPostgresRow(); }
    void serverStoppedMidTransfer();
    void twoProcessesPushAtOnce_data() { addBackendRows(); }
    void twoProcessesPushAtOnce();
    void deadlockIsRetried_data() { addPostgresRow(); }
    void deadlockIsRetried();

private:
    QTemporaryDir m_logFolder;
};

void TestRepositoryFailures::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("zevx.repository.warning=false"));
}

void TestRepositoryFailures::cleanup()
{
    CRepositoryStorageManager::Instance()->SetProgressCallback({});
    CRepositoryStorageManager::Instance()->Reset();
}

void TestRepositoryFailures::urlForms_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected"); // describe() of the parse, or "error: <fragment>"
    const auto row = [](const char* name, const QString& url, const QString& expected)
    { QTest::newRow(name) << url << expected; };
    row("none", QStringLiteral(" NONE "), QStringLiteral("none"));
    row("sqlite", QStringLiteral("sqlite:/tmp/r.sqlite"), QStringLiteral("sqlite /tmp/r.sqlite"));
    row("sqlite slashes", QStringLiteral("sqlite:///tmp/r.sqlite"),
        QStringLiteral("sqlite /tmp/r.sqlite"));
    row("sqlite relative", QStringLiteral("SQLite:data/r.sqlite"),
        QStringLiteral("sqlite data/r.sqlite"));
    row("socket as host", QStringLiteral("postgresql://editor@%2Ftmp%2Fpg/catalogs"),
        QStringLiteral(
            "pg user=editor password= host=/tmp/pg port=-1 db=catalogs ssl= timeout=-1"));
    row("socket as parameter", QStringLiteral("postgresql:///catalogs?host=/tmp/pg&user=editor"),
        QStringLiteral(
            "pg user=editor password= host=/tmp/pg port=-1 db=catalogs ssl= timeout=-1"));
    row("everything",
        QStringLiteral(
            "postgres://ed%40it:p%3Ass@db.example:6543/kat%20a?sslmode=require&connect_timeout=5"),
        QStringLiteral("pg user=ed@it password=p:ss host=db.example port=6543 db=kat a ssl=require "
                       "timeout=5"));
    row("ipv6", QStringLiteral("postgresql://u@[::1]:5433/db"),
        QStringLiteral("pg user=u password= host=::1 port=5433 db=db ssl= timeout=-1"));
    row("empty", QString(), QStringLiteral("error: empty"));
    row("unknown scheme", QStringLiteral("mysql://u:SECRETPW@h/db"),
        QStringLiteral("error: unknown scheme \"mysql\""));
    row("no scheme", QStringLiteral("catalogs.sqlite"), QStringLiteral("error: no scheme"));
    row("sqlite without file", QStringLiteral("sqlite:"), QStringLiteral("error: no file name"));
    row("bad port", QStringLiteral("postgresql://u:SECRETPW@host:99999/db"),
        QStringLiteral("error: port \"99999\""));
    row("no database", QStringLiteral("postgresql://u:SECRETPW@host"),
        QStringLiteral("error: no database name"));
    row("bad sslmode", QStringLiteral("postgresql://u:SECRETPW@host/db?sslmode=maybe"),
        QStringLiteral("error: sslmode \"maybe\""));
    row("unknown parameter", QStringLiteral("postgresql://u:SECRETPW@host/db?options=-c%20x"),
        QStringLiteral("error: unknown parameter \"options\""));
    row("bad timeout", QStringLiteral("postgresql://u:SECRETPW@host/db?connect_timeout=soon"),
        QStringLiteral("error: connect_timeout"));
    row("open bracket", QStringLiteral("postgresql://u:SECRETPW@[::1/db"),
        QStringLiteral("error: not closed"));
    row("password without name", QStringLiteral("postgresql://u@host/db?=SECRETPW"),
        QStringLiteral("error: without a name"));
}

void TestRepositoryFailures::urlForms()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    Repository::RepositoryUrl parsed;
    QString why;
    const bool ok = Repository::ParseRepositoryUrl(url, parsed, why);
    if (expected.startsWith(u"error: "))
    {
        QVERIFY(!ok);
        QVERIFY2(why.contains(expected.mid(7)), qPrintable(why));
        QVERIFY2(!why.contains(u"SECRETPW"), qPrintable(why));
    }
    else
    {
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(describe(parsed), expected);
    }
}

void TestRepositoryFailures::urlWithoutPassword_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user info") << "postgresql://editor:SECRET@host/db"
                               << "postgresql://editor@host/db";
    QTest::newRow("@ in password") << "postgresql://editor:SEC@RET@host:5432/db"
                                   << "postgresql://editor@host:5432/db";
    QTest::newRow("parameter") << "postgresql://host/db?password=SECRET&sslmode=require"
                               << "postgresql://host/db?sslmode=require";
    QTest::newRow("only parameter") << "postgresql://u@h/db?password=SECRET"
                                    << "postgresql://u@h/db";
    QTest::newRow("no path") << "postgresql://editor:SECRET@host?sslmode=x"
                             << "postgresql://editor@host?sslmode=x";
    QTest::newRow("unknown scheme") << "garbage://u:SECRET@"
                                    << "garbage://u@";
    QTest::newRow("no password") << "postgresql://u@%2Ftmp/db"
                                 << "postgresql://u@%2Ftmp/db";
    QTest::newRow("sqlite") << "sqlite:/tmp/a:b@c"
                            << "sqlite:/tmp/a:b@c";
}

void TestRepositoryFailures::urlWithoutPassword()
{
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QCOMPARE(Repository::UrlWithoutPassword(url), shown);
}

void TestRepositoryFailures::connectionRefused_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("wrong password") << "postgresql"
                                    << "wrong password"
                                    << "password authentication failed";
    QTest::newRow("unknown user") << "postgresql"
                                  << "unknown user"
                                  << "password authentication failed for user \"nobody\"";
    QTest::newRow("unknown database") << "postgresql"
                                      << "unknown database"
                                      << "\"nosuchdb\" does not exist";
    QTest::newRow("no server") << "postgresql"
                               << "no server"
                               << "No such file or directory";
    QTest::newRow("bad parameter") << "sqlite"
                                   << "bad parameter"
                                   << "unknown parameter \"bogus\"";
    QTest::newRow("folder") << "sqlite"
                            << "folder"
                            << "is a folder";
    QTest::newRow("not a database") << "sqlite"
                                    << "not a database"
                                    << "file is not a database";
}

void TestRepositoryFailures::connectionRefused()
{
    QFETCH(QString, backend);
    QFETCH(QString, kind);
    QFETCH(QString, fragment);
    QTemporaryDir folder;
    QString url;
    if (backend == u"postgresql")
    {
        QString why;
        PostgresServer* server = sharedServer(why);
        if (!server)
            QSKIP(qPrintable(why));
        if (kind == u"wrong password")
            url = server->url(PostgresServer::writer, QStringLiteral("SECRETPW"),
                              PostgresServer::database);
        else if (kind == u"unknown user")
            url = server->url(QStringLiteral("nobody"), QStringLiteral("SECRETPW"),
                              PostgresServer::database);
        else if (kind == u"unknown database")
            url = server->url(PostgresServer::writer, PostgresServer::writerPassword,
                              QStringLiteral("nosuchdb"));
        else
            url = QStringLiteral(
                "postgresql://editor:SECRETPW@%2Ftmp%2Fzevx-no-such-folder/catalogs");
    }
    else if (kind == u"bad parameter")
    {
        url = QStringLiteral("postgresql://editor:SECRETPW@host/db?bogus=1");
    }
    else if (kind == u"folder")
    {
        url = QStringLiteral("sqlite:") + folder.path();
    }
    else
    {
        QFile file(folder.filePath(QStringLiteral("notes.sqlite")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        url = QStringLiteral("sqlite:") + file.fileName();
    }

    const QString logFile = m_logFolder.filePath(QStringLiteral("refused.log"));
    QFile::remove(logFile);
    qputenv("ZEVX_LOG", "1");
    qputenv("ZEVX_LOG_FILE", logFile.toLocal8Bit());
    FunctionTracerInternal::resetForTests();
    QLoggingCategory::setFilterRules(QString());
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    auto* repository = CRepositoryStorageManager::Instance();
    const int configured = repository->Configure(url);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("zevx.repository.warning=false"));
    qunsetenv("ZEVX_LOG");
    FunctionTracerInternal::resetForTests();

    QCOMPARE(configured, 0);
    QVERIFY(!repository->IsInitialized());
    QVERIFY(!repository->IsRepositoryAccessible());
    const QString line = repository->LastError();
    QVERIFY2(
        line.startsWith(QStringLiteral("Repository ") + Repository::UrlWithoutPassword(url) + u':'),
        qPrintable(line));
    QVERIFY2(line.contains(fragment), qPrintable(line));
    QVERIFY2(!line.contains(u'\n'), qPrintable(line));
    for (const char* password : {"SECRETPW", PostgresServer::writerPassword})
        QVERIFY2(!line.contains(QLatin1String(password)), qPrintable(line));
    QCOMPARE(g_warnings, QStringList({line}));
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList logLines =
        QString::fromLocal8Bit(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(logLines.size(), 1);
    QVERIFY2(logLines[0].endsWith(line), qPrintable(logLines[0]));

    Records records;
    QVERIFY(!repository->GetChildCatalogItems(QStringLiteral("REF"), QString(), records, 0));
    QVERIFY(!repository->AddCatalogItem(QStringLiteral("REF"), QString(),
                                        makeItem(QStringLiteral("I"), false), 0));
}

void TestRepositoryFailures::newerSchemaRefused()
{
    REPOSITORY_SETUP(folder);
    const QString target = sqlTarget(backend, folder, url);
    QVERIFY(repository->AddCatalogItem(QStringLiteral("REF"), QString(),
                                       makeItem(QStringLiteral("I"), false), 0));
    repository->Reset();
    QCOMPARE(sql(backend, target, QStringLiteral("UPDATE schema_version SET version = 99")),
             QString());

    QCOMPARE(repository->Configure(url), 0);
    QVERIFY2(repository->LastError().contains(u"schema version 99 is newer"),
             qPrintable(repository->LastError()));
    QVERIFY(!repository->IsInitialized());
    QCOMPARE(sql(backend, target, QStringLiteral("SELECT version FROM schema_version")),
             QStringLiteral("99"));
    QCOMPARE(sql(backend, target, QStringLiteral("SELECT name FROM items")), QStringLiteral("I"));
}

void TestRepositoryFailures::readOnlyUser()
{
    REPOSITORY_SETUP(folder);
    PostgresServer* server = sharedServer(setupWhy);
    const QString writerUrl = url;
    const QString database = url.section(u'/', -1);

    // Tables there but not granted yet: said so, nothing made or changed.
    const QString readerUrl =
        server->url(PostgresServer::reader, PostgresServer::readerPassword, database);
    QCOMPARE(repository->Configure(readerUrl), 0);
    QVERIFY2(repository->LastError().contains(
                 u"reading the schema version: ERROR: permission denied for table schema_version"),
             qPrintable(repository->LastError()));
    // An empty database and no right to make the tables.
    QString empty;
    QVERIFY(!freshRepository(backend, folder, setupWhy, &empty).isEmpty());
    QCOMPARE(repository->Configure(
                 server->url(PostgresServer::reader, PostgresServer::readerPassword, empty)),
             0);
    QVERIFY2(repository->LastError().contains(u"creating the repository's tables: ERROR: "
                                              u"permission denied for schema public (42501)"),
             qPrintable(repository->LastError()));

    QVERIFY(repository->Configure(writerUrl));
    Item group = makeItem(QStringLiteral("G"), true);
    makeItem(QStringLiteral("I"), false, group);
    QVERIFY(repository->AddCatalogItem(QStringLiteral("REF"), QString(), group, 1));
    QVERIFY2(server->grantReadOnly(database), qPrintable(server->error()));

    QVERIFY2(repository->Configure(readerUrl), qPrintable(repository->LastError()));
    QCOMPARE(tree(QStringLiteral("REF")),
             QStringList({QStringLiteral("G"), QStringLiteral("  I")}));
    QVERIFY(repository->GetCatalogItemById(QStringLiteral("REF"), QStringLiteral("{I}"), 1));
    QCOMPARE(repository->AddCatalogItem(QStringLiteral("REF"), QString(), group, 1), 0);
    QVERIFY2(repository->LastError().contains(u"permission denied for table catalogs"),
             qPrintable(repository->LastError()));
    QVERIFY2(
        repository->LastError().contains(u"sending \"G\" {G} with 1 descendant(s) to catalog REF"),
        qPrintable(repository->LastError()));
    QCOMPARE(repository->DeleteCatalogItem(QStringLiteral("REF"), QStringLiteral("{I}")), 0);
    QVERIFY2(repository->LastError().contains(u"permission denied for table items"),
             qPrintable(repository->LastError()));
    QVERIFY(repository->IsRepositoryAccessible());
    QCOMPARE(repository->GetRevision(QStringLiteral("REF"), QStringLiteral("{I}")), 1);
}

void TestRepositoryFailures::serverStoppedMidTransfer()
{
    REPOSITORY_SETUP(folder);
    PostgresServer* server = sharedServer(setupWhy);
    QVERIFY(repository->AddCatalogItem(QStringLiteral("REF"), QString(),
                                       makeItem(QStringLiteral("Earlier"), false), 0));

    Item big = makeItem(QStringLiteral("Big"), true);
    for (int i = 0; i < 3000; ++i)
        makeItem(QStringLiteral("Item %1").arg(i), false, big, i);
    int batches = 0;
    repository->SetProgressCallback(
        [&](int sent, int total)
        {
            QCOMPARE(total, 3001);
            if (++batches == 3)
                QVERIFY2(sent < total && server->stop(true), qPrintable(server->error()));
        });
    QCOMPARE(repository->AddCatalogItem(QStringLiteral("REF"), QString(), big, 1), 0);
    repository->SetProgressCallback({});
    QCOMPARE(batches, 3);
    QVERIFY(!repository->IsRepositoryAccessible());
    QVERIFY2(repository->LastError().contains(
                 u"sending \"Big\" {Big} with 3000 descendant(s) to catalog REF failed"),
             qPrintable(repository->LastError()));
    Records records;
    QVERIFY(!repository->GetChildCatalogItems(QStringLiteral("REF"), QString(), records, 0));
    QVERIFY(!repository->IsRepositoryAccessible());

    // Back up: the next call reconnects; none of the cut transfer is there.
    QVERIFY2(server->restart(), qPrintable(server->error()));
    QVERIFY2(repository->GetChildCatalogItems(QStringLiteral("REF"), QString(), records, 0),
             qPrintable(repository->LastError()));
    QVERIFY(repository->IsRepositoryAccessible());
    QCOMPARE(names(records), QStringList({QStringLiteral("Earlier")}));
    QCOMPARE(sql(QStringLiteral("postgresql"), url.section(u'/', -1),
                 QStringLiteral("SELECT COUNT(*) FROM items")),
             QStringLiteral("1"));

    // A restart while the client is idle costs the next call nothing.
    QVERIFY2(server->restart(), qPrintable(server->error()));
    QVERIFY2(repository->AddCatalogItem(QStringLiteral("REF"), QString(), big, 1),
             qPrintable(repository->LastError()));
    QVERIFY(repository->IsRepositoryAccessible());
    QCOMPARE(tree(QStringLiteral("REF")).size(), 3002);
}

void TestRepositoryFailures::twoProcessesPushAtOnce()
{
    REPOSITORY_SETUP(folder);
    repository->Reset();
    QProcess first, second;
    first.start(QStringLiteral(REPOSITORY_PUSHER), {url, QStringLiteral("REF"), QStringLiteral("0"),
                                                    QStringLiteral("60"), QStringLiteral("5")});
    second.start(QStringLiteral(REPOSITORY_PUSHER),
                 {url, QStringLiteral("REF"), QStringLiteral("30"), QStringLiteral("60"),
                  QStringLiteral("5")});
    for (QProcess* process : {&first, &second})
    {
        QVERIFY(process->waitForFinished(60000));
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                 process->readAllStandardError().constData());
    }
    QVERIFY(repository->Configure(url));
    const QStringList lines = tree(QStringLiteral("REF"));
    QCOMPARE(lines.size(), 1 + 90 * 3);
    QCOMPARE(lines[0], QStringLiteral("G"));
    for (int i = 0; i < 90; ++i)
    {
        QCOMPARE(lines[1 + i * 3], QStringLiteral("  S%1").arg(i));
        QCOMPARE(lines[2 + i * 3], QStringLiteral("    S%1-a").arg(i));
    }
    QCOMPARE(repository->GetRevision(QStringLiteral("REF"), QStringLiteral("{G}")), 10);
    QCOMPARE(repository->GetRevision(QStringLiteral("REF"), QStringLiteral("{S45-b}")), 10);
    QCOMPARE(repository->GetRevision(QStringLiteral("REF"), QStringLiteral("{S0}")), 5);
}

void TestRepositoryFailures::deadlockIsRetried()
{
    REPOSITORY_SETUP(folder);
    PostgresServer* server = sharedServer(setupWhy);
    Item group = makeItem(QStringLiteral("G"), true);
    makeItem(QStringLiteral("A"), false, group);
    makeItem(QStringLiteral("B"), false, group);
    QVERIFY(repository->AddCatalogItem(QStringLiteral("REF"), QString(), group, 1));

    // Another editor holds {B} and, once the push holds {A} and waits for {B}, asks for {A}:
    // the server breaks the deadlock by failing the push, which the client starts again.
    const QString database = url.section(u'/', -1);
    const qsizetype deadlocksBefore = server->log().count(u"deadlock detected");
    std::promise<void> holdingB;
    std::promise<QString> otherEnd;
    std::thread other(
        [&]
        {
            QString result;
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
                db.setHostName(server->socketDir());
                db.setPort(server->port());
                db.setDatabaseName(database);
                db.setUserName(PostgresServer::writer);
                db.setPassword(PostgresServer::writerPassword);
                QSqlQuery query(db);
                const QString touch =
                    QStringLiteral("UPDATE items SET name = name WHERE id = '%1'");
                const bool ok = db.open() && query.exec(QStringLiteral("BEGIN")) &&
                                query.exec(touch.arg(QStringLiteral("{B}")));
                holdingB.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                if (!ok || !query.exec(touch.arg(QStringLiteral("{A}"))) ||
                    !query.exec(QStringLiteral("COMMIT")))
                    result = query.lastError().text();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
            otherEnd.set_value(result);
        });
    holdingB.get_future().wait();
    // Changed, so that the push writes (and locks) both records.
    for (const auto& [guid, entry] : *group->GetSubItems())
        entry->SetPictureRef(QStringLiteral("changed.png"));
    const int pushed = repository->AddCatalogItem(QStringLiteral("REF"), QString(), group, 1);
    other.join();
    QCOMPARE(otherEnd.get_future().get(), QString());
    QVERIFY2(pushed, qPrintable(repository->LastError()));
    QVERIFY2(server->log().count(u"deadlock detected") > deadlocksBefore,
             "no deadlock happened: the test lost its timing");
    QCOMPARE(repository->GetRevision(QStringLiteral("REF"), QStringLiteral("{A}")), 2);
    QCOMPARE(tree(QStringLiteral("REF")).size(), 3);
}

QTEST_GUILESS_MAIN(TestRepositoryFailures)
#include "tst_repositoryfailures.moc"
