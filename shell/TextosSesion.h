#pragma once
// The entries of the shell's shared message table that the database opening,
// the login and the users windows show, and the application title. Without a
// reader handed over, the table of Globales as the current locale fills it.
#include <QString>
#include <functional>

namespace TextosSesion {
// Entry n of the shared table ("Consts(n)" of the module "Globales").
QString Texto(int n);
// The program installs its table's reader; an empty function restores the
// built-in texts.
void FijaLector(std::function<QString(int)> lector);

QString TituloAplicacion();
void FijaTitulo(std::function<QString()> titulo);
// "Sí" or "No".
QString SiNo(bool valor);
}
