#pragma once
// Styles of the message boxes (Mensaje, MsgBoxPlus), as the original runtime
// numbered them: one set of buttons, one icon and the default button, added
// together. Their answers are RespuestaMsg (platform/Avisos.h).
namespace EstiloMsg {
inline constexpr int Aceptar = 0, AceptarCancelar = 1, AnularReintentarOmitir = 2, SiNoCancelar = 3, SiNo = 4,
                     ReintentarCancelar = 5;
inline constexpr int Error = 16, Pregunta = 32, Exclamacion = 48, Informacion = 64;
inline constexpr int Boton2 = 256, Boton3 = 512;
} // namespace EstiloMsg
