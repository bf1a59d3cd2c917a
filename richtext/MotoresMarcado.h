#pragma once
// Plugs the formula typesetter and the drawing-script interpreter into the
// rich-text renderer.
void InstalaMotoresMarcado();
// Installs each of the two only where no other has been set.
void AseguraMotoresMarcado();
