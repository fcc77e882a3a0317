#include "db/CadenaConexion.h"

#include "db/CuentaVerificador.h"
#include "platform/ado/ConnectionString.h"

QString InvertirCadena(const QString &texto)
{
    QString invertida;
    invertida.reserve(texto.size());
    for (qsizetype i = texto.size(); i > 0;) {
        --i;
        if (i > 0 && texto.at(i).isLowSurrogate() && texto.at(i - 1).isHighSurrogate()) {
            invertida.append(texto.at(i - 1));
            invertida.append(texto.at(i));
            --i;
        } else {
            invertida.append(texto.at(i));
        }
    }
    return invertida;
}

QString ClaveBase(const QString &password)
{
    return LetraPrefijo() + password + InvertirCadena(password);
}

QString CadenaConexion(int tipoConexion, const QString &usuario, const QString &claveBase,
                       const QString &origenDatos)
{
    if (tipoConexion == 1) {
        // The user name also travels inside Extended Properties, itself a list of attributes:
        // there it is quoted in ODBC syntax, and the whole property in OLE DB syntax, so that
        // neither level can gain an attribute. A plain name leaves the form as it stands.
        const QString uidInterno = ado::QuoteOdbcValue(usuario);
        QString extendidas = QStringLiteral("UID=") + uidInterno;
        if (uidInterno != usuario)
            extendidas = ado::QuoteOleDbValue(extendidas);
        return QStringLiteral("Provider=MSDAORA.1;User ID=") + ado::QuoteOleDbValue(usuario) +
               QStringLiteral(";Password=") + ado::QuoteOleDbValue(claveBase) + QStringLiteral(";Data Source=") +
               ado::QuoteOleDbValue(origenDatos) + QStringLiteral(";Extended Properties=") + extendidas +
               QStringLiteral(";Persist Security Info=False");
    }
    return QStringLiteral("Provider=MSDASQL;") + QStringLiteral(";DSN=") + QStringLiteral("Oracle") +
           QStringLiteral(";UID=") + ado::QuoteOdbcValue(usuario) + QStringLiteral(";PWD=") +
           ado::QuoteOdbcValue(claveBase);
}
