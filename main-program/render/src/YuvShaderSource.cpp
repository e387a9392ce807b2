/*
 * Holds the GLSL sources for flat and dewarped drawing. Both stages are steered by bool uniforms,
 * which the drawing code must set before each kind of draw because a program keeps their last
 * values.
 */
#include "render/YuvShaderSource.h"

namespace YuvShaderSource {

// The outline switch is tested first and leaves textureOut unset, as the fragment stage does not
// need it then. In the matrix branch the coordinate is widened to (u, v, 1, 1), so the third and
// fourth columns of mTex both act as offsets.
const char* const kVertex = R"(
attribute vec4 vertexIn;
attribute vec2 textureIn;
varying vec2 textureOut;
uniform bool isDrawBoundV;
uniform bool isDirectDrawV;
uniform mat4 mProject;
uniform mat4 mModel;
uniform mat4 mTex;
void main(void)
{
    if (isDrawBoundV) {
        gl_Position = vertexIn;
    } else if (isDirectDrawV) {
        gl_Position = vertexIn;
        textureOut = textureIn;
    } else {
        gl_Position = mProject * mModel * vertexIn;
        textureOut = (mTex * vec4(textureIn, 1.0, 1.0)).xy;
    }
}
)";

// Coordinates outside 0..1 give black instead of a smeared edge. Luma 235 becomes 1.164384 *
// (0.921569 - 0.062745) = 1.0, and luma 16 becomes 0.
const char* const kFragment = R"(
varying vec2 textureOut;
uniform bool isDrawBoundF;
uniform bool isPixelTypeRGB;
uniform bool isPixelTypeYUV420P;
uniform sampler2D texY;
uniform sampler2D texU;
uniform sampler2D texV;
uniform vec4 boundColor;
void main(void)
{
    if (isDrawBoundF) {
        gl_FragColor = boundColor;
        return;
    }
    vec4 color = vec4(0.0, 0.0, 0.0, 1.0);
    if (textureOut.x >= 0.0 && textureOut.x <= 1.0 && textureOut.y >= 0.0 && textureOut.y <= 1.0) {
        if (isPixelTypeRGB) {
            color = texture2D(texY, textureOut);
        } else if (isPixelTypeYUV420P) {
            // Decoded camera pictures are BT.601 in studio range (Y 16..235, chroma 16..240
            // around 128): stretch to full range with the digital BT.601 matrix, or pure
            // colours come out dull (red as 209, 30, 5).
            vec3 yuv;
            yuv.x = 1.164384 * (texture2D(texY, textureOut).r - 0.062745);
            yuv.y = texture2D(texU, textureOut).r - 0.501961;
            yuv.z = texture2D(texV, textureOut).r - 0.501961;
            mat3 toRgb = mat3(1.0, 1.0, 1.0,
                              0.0, -0.391762, 2.017232,
                              1.596027, -0.812968, 0.0);
            color = vec4(clamp(toRgb * yuv, 0.0, 1.0), 1.0);
        }
    }
    gl_FragColor = color;
}
)";

}  // namespace YuvShaderSource
