Quillmoss's shaders: one vertex and one fragment shader that draw the textured square.

Each block runs from a "#beginglsl <type> <name>" line to the next "#endglsl" line; the type is
vertexshader, fragmentshader, geometryshader or codeblock. Lines outside blocks, like these, are
free commentary.

Both shaders are written for GLSL 1.30, the shading language of OpenGL 3.0, the oldest OpenGL
that the program runs on. The vertex shader fixes its own input locations (layout(location = n))
through GL_ARB_explicit_attrib_location, which Mesa's drivers offer from OpenGL 3.0 on and which
is part of the core from OpenGL 3.3 on. The program binds no locations itself, so these three
must stay as they are: 0 the position, 1 a colour that scales the picture (the program sets it
to white), 2 the texture coordinates.

#beginglsl vertexshader SquareVertex
#version 130
#extension GL_ARB_explicit_attrib_location : require

layout(location = 0) in vec2 vertexPosition;
layout(location = 1) in vec3 vertexColour;
layout(location = 2) in vec2 vertexTexCoord;

out vec3 colour;
out vec2 texCoord;

void main() {
    // The positions are already where the square belongs in the window.
    gl_Position = vec4(vertexPosition, 0.0, 1.0);
    colour = vertexColour;
    texCoord = vertexTexCoord;
}
#endglsl

#beginglsl fragmentshader SquareFragment
#version 130

in vec3 colour;
in vec2 texCoord;

uniform sampler2D theTextureMap;

out vec4 fragmentColour;

void main() {
    fragmentColour = vec4(colour * texture(theTextureMap, texCoord).rgb, 1.0);
}
#endglsl
