#pragma once
// The installation's database account settings: the verifier account and the letter that
// every database password of the suite starts with. The password is a secret: never log or
// show it.

#include <QString>

// [database] verifier_user, "usuario_verificador" when missing.
QString UsuarioVerificador();
// [database] verifier_password, empty when missing.
QString ClaveVerificador();
// [database] password_prefix: one letter, upper-cased; "V" when missing or not a single letter.
QString LetraPrefijo();
