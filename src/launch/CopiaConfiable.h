#pragma once
// Which local copy a click may start. The local folder is shared by every account of the
// workstation: a copy is started with the user's credentials only when no other ordinary
// account could have written it (os::FileTrust) and the folder lets no one swap it
// (os::FolderTrust).

#include <QString>

// The copy of the module's executable to refresh and start, Windows style, or empty when none
// may be used and the server's executable is started (no refresh, no notice):
// - the shared copy (the local folder, a backslash and the executable name) when it is trusted
//   or missing;
// - else the user's own copy, in the folder named after the account inside the local folder,
//   created by the launcher so that only the account and the administrators may write it;
// - empty when the local folder itself lets other accounts swap its entries, when the user's
//   folder cannot be had, or when even the user's copy is not trusted.
QString ElegirCopiaLocal(const QString &carpetaLocal, const QString &nombreEjecutable);

// The folder of the user's own copies, Windows style; empty when the account has no name.
QString CarpetaPropia(const QString &carpetaLocal);
