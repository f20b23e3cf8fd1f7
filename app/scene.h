#pragma once

// Builds the textured square once: its buffers and vertex array, the shader program from
// "Quillmoss.glsl" and the mipmapped texture from "RedLeavesTexture.bmp", both read from the
// working directory. Failures are reported where they happen; the scene is drawn with
// whatever could be made.
void setup_scene();

// The draw commands of one frame.
void draw_scene();
