/*
 * Decides from a connection string which way the ODBC connection is to be made.
 * ResolveConnectionString looks at the first piece for a provider: MSDASQL, or none, sends the
 * text on to FromOdbc, MSDAORA is mapped to a configured data source, and another name gives an
 * error entry. The result is either a data source with separate credentials or a string in ODBC
 * syntax, told apart by dataSourceOnly. Nothing is connected here.
 */
#include "platform/ado/Provider.h"

#include "platform/ado/ClientCodes.h"
#include "platform/ado/ConnectionString.h"
#include "platform/os/InstallationSettings.h"

#include <QStringList>

namespace ado::detail {

namespace {

Error ClientFailure(std::int32_t number, const char *text) {
    Error e;
    e.Number = number;
    e.Description = QString::fromUtf8(text);
    return e;
}

// "MSDASQL", "MSDASQL.1" and so on: the name without its version.
bool IsProvider(const QString &value, QLatin1StringView name) {
    const QString v = value.trimmed();
    if (v.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    // The two extra characters are the dot and at least one digit: "MSDASQL.1" passes with 9,
    // while "MSDASQL." with 8 does not.
    if (!v.startsWith(name, Qt::CaseInsensitive) || v.size() < name.size() + 2 || v[name.size()] != u'.')
        return false;
    for (qsizetype i = name.size() + 1; i < v.size(); ++i)
        if (!v[i].isDigit())
            return false;
    return true;
}

// Yields the separate form for a string such as "DSN=a;UID=b;PWD=c". One more key, say
// "DATABASE=d", or a missing DSN gives the string form instead.
std::variant<OdbcTarget, Error> FromOdbc(const QString &text) {
    const std::optional<ConnectionAttributes> attributes = ParseOdbcString(text);
    OdbcTarget target;
    if (!attributes) {
        // The driver manager judges what we cannot read.
        target.connectString = text;
        return target;
    }
    bool onlyCredentials = true;
    bool hasDataSource = false;
    for (const ConnectionAttribute &a : *attributes) {
        if (a.key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
            hasDataSource = true;
        else if (a.key.compare(QLatin1String("UID"), Qt::CaseInsensitive) != 0 &&
                 a.key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) != 0)
            onlyCredentials = false;
    }
    if (onlyCredentials && hasDataSource) {
        target.dataSourceOnly = true;
        target.dataSource = *FindAttribute(*attributes, QStringLiteral("DSN"));
        // A missing user or password becomes an empty string, not an error.
        target.user = FindAttribute(*attributes, QStringLiteral("UID")).value_or(QString());
        target.password = FindAttribute(*attributes, QStringLiteral("PWD")).value_or(QString());
        return target;
    }
    // Rebuilt from the parsed pairs, in their order, so that the values are quoted anew by
    // QuoteOdbcValue.
    QStringList pieces;
    for (const ConnectionAttribute &a : *attributes)
        pieces << a.key + u'=' + QuoteOdbcValue(a.value);
    target.connectString = pieces.join(u';');
    return target;
}

} // namespace

std::variant<OdbcTarget, Error> ResolveConnectionString(const QString &connectionString) {
    // The provider piece comes first in every string the program builds; a string without one
    // is read, as by the Windows client, as one for the ODBC provider.
    const qsizetype semicolon = connectionString.indexOf(u';');
    // Without a semicolon the whole string is the first piece.
    const QString first = connectionString.left(semicolon < 0 ? connectionString.size() : semicolon);
    const qsizetype equals = first.indexOf(u'=');
    if (equals < 0 || first.left(equals).trimmed().compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0)
        return FromOdbc(connectionString);

    const std::optional<ConnectionAttributes> oledb = ParseOleDbString(connectionString);
    // This plain cut stands in when the OLE DB parse fails, so an MSDASQL string whose remainder
    // is not valid OLE DB syntax still reaches FromOdbc.
    QString provider = first.mid(equals + 1).trimmed();
    if (oledb) {
        provider = FindAttribute(*oledb, QStringLiteral("Provider")).value_or(provider);
    }

    if (IsProvider(provider, QLatin1StringView("MSDASQL")))
        return FromOdbc(semicolon < 0 ? QString() : connectionString.mid(semicolon + 1));

    if (IsProvider(provider, QLatin1StringView("MSDAORA"))) {
        // Here the credentials come from the parsed string, so an unreadable one ends in an error.
        if (!oledb)
            return ClientFailure(codes::kBadConnectionString, codes::kBadConnectionStringText);
        OdbcTarget target;
        target.dataSourceOnly = true;
        // The data source is taken from the setting; the string's own Data Source is not
        // consulted. A blank setting counts as unset.
        target.dataSource = QString::fromStdString(os::Setting("database", "oledb_data_source", "")).trimmed();
        if (target.dataSource.isEmpty())
            target.dataSource = QStringLiteral("Oracle");
        target.user = FindAttribute(*oledb, QStringLiteral("User ID")).value_or(QString());
        target.password = FindAttribute(*oledb, QStringLiteral("Password")).value_or(QString());
        return target;
    }
    return ClientFailure(codes::kProviderNotFound, codes::kProviderNotFoundText);
}

} // namespace ado::detail
