#pragma once
// Makes a test fit an answer key or a model test: after it, the correct
// answer of the question in position i shows under the key's letter i.
// Mode 0 may move questions between positions; mode 3 keeps them in place
// and only rotates their answers.
#include <QString>
#include <cstdint>

// Set by the caller before an adjustment: 0 (move questions) or 3.
extern std::int32_t ModoAjuste;
// True when the last adjustment was written.
bool AjusteRealizado();

void AjustarTestACorrector(std::int32_t test, std::int32_t corrector);
void AjustarTestATest(std::int32_t test, std::int32_t modelo);

// The module's messages (1..14), in the current locale; 0 its title.
QString MensajeAjustar(int n);
