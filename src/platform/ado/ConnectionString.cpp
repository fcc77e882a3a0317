#include "platform/ado/ConnectionString.h"

namespace ado {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool NeedsQuoting(const QString &value) {
    if (value.isEmpty())
        return false;
    // Any white space at an end, not only blanks and tabs: the OLE DB reading trims an unquoted
    // value of every Unicode space (a new line, U+00A0, U+2000-U+200A, U+3000...).
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u';':
        case u'=':
        case u'\'':
        case u'"':
        case u'{':
        case u'}':
        case u'%':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Reads an enclosed value from i, just past its opening character, up to the closing one (a
// doubled closing character stands for itself), then the blanks after it. False on an unclosed
// value or on anything but ";" after it; otherwise i is left on the ";" or at the end.
bool ReadEnclosedValue(const QString &text, qsizetype &i, QChar closing, QString &value) {
    const qsizetype n = text.size();
    bool closed = false;
    while (i < n) {
        if (text[i] == closing) {
            if (i + 1 < n && text[i + 1] == closing) {
                value += closing;
                i += 2;
                continue;
            }
            closed = true;
            ++i;
            break;
        }
        value += text[i++];
    }
    if (!closed)
        return false;
    while (i < n && IsBlank(text[i]))
        ++i;
    return i >= n || text[i] == u';';
}

} // namespace

QString QuoteOdbcValue(const QString &value) {
    if (!NeedsQuoting(value))
        return value;
    QString doubled = value;
    doubled.replace(u'}', QStringLiteral("}}"));
    return u'{' + doubled + u'}';
}

QString QuoteOleDbValue(const QString &value) {
    if (!NeedsQuoting(value))
        return value;
    const QChar quote = (value.contains(u'"') && !value.contains(u'\'')) ? u'\'' : u'"';
    QString doubled = value;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

std::optional<ConnectionAttributes> ParseOdbcString(const QString &text) {
    ConnectionAttributes out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Key, up to "=".
        const qsizetype start = i;
        while (i < n && text[i] != u'=' && text[i] != u';')
            ++i;
        const QString key = text.mid(start, i - start).trimmed();
        if (i >= n || text[i] == u';') {
            if (!key.isEmpty())
                return std::nullopt; // a piece without "="
            ++i;                     // an empty piece, as after "Provider=...;;"
            continue;
        }
        ++i; // "="
        QString value;
        qsizetype j = i;
        while (j < n && IsBlank(text[j]))
            ++j;
        if (j < n && text[j] == u'{') {
            i = j + 1;
            if (!ReadEnclosedValue(text, i, u'}', value))
                return std::nullopt;
        } else {
            const qsizetype vstart = i;
            while (i < n && text[i] != u';')
                ++i;
            value = text.mid(vstart, i - vstart);
        }
        if (i < n)
            ++i; // ";"
        if (key.isEmpty())
            return std::nullopt;
        out.push_back({key, value});
    }
    return out;
}

std::optional<ConnectionAttributes> ParseOleDbString(const QString &text) {
    ConnectionAttributes out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QString key;
        bool sawEquals = false;
        while (i < n) {
            if (text[i] == u'=') {
                if (i + 1 < n && text[i + 1] == u'=') { // "==" is an equals sign inside the key
                    key += u'=';
                    i += 2;
                    continue;
                }
                sawEquals = true;
                ++i;
                break;
            }
            if (text[i] == u';')
                break;
            key += text[i++];
        }
        key = key.trimmed();
        if (!sawEquals) {
            if (!key.isEmpty())
                return std::nullopt;
            ++i; // empty piece
            continue;
        }
        if (key.isEmpty())
            return std::nullopt;
        while (i < n && IsBlank(text[i]))
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            if (!ReadEnclosedValue(text, i, quote, value))
                return std::nullopt;
        } else {
            const qsizetype vstart = i;
            while (i < n && text[i] != u';')
                ++i;
            value = text.mid(vstart, i - vstart).trimmed();
        }
        if (i < n)
            ++i; // ";"
        out.push_back({key, value});
    }
    return out;
}

std::optional<QString> FindAttribute(const ConnectionAttributes &attributes, const QString &key) {
    for (const ConnectionAttribute &a : attributes)
        if (a.key.compare(key, Qt::CaseInsensitive) == 0)
            return a.value;
    return std::nullopt;
}

} // namespace ado
