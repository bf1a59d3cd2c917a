#pragma once
// The foot of an edit dialog: "&Aceptar", its default button, and
// "&Cancelar", which rejects it, to the right.
class QDialog;
class QHBoxLayout;
class QPushButton;

QHBoxLayout* FilaAceptarCancelar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar);
