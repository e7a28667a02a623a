// The relief stream in WebGL2: uploaded once per change into buffers,
// drawn every frame as its strips, with the preview's GL state (depth test
// LEQUAL, smooth shading, its sky).
const SKY = [0.16, 0.18, 0.22];

const VERTEX_SHADER = `#version 300 es
uniform mat4 transform;
uniform float scale;   // a coarse copy's samples lie k grid steps apart
in vec3 position;
in vec3 colour;
out vec3 shade;
void main() {
  shade = colour;
  gl_Position = transform * vec4(position.x * scale, position.y, position.z * scale, 1.0);
}`;

const FRAGMENT_SHADER = `#version 300 es
precision highp float;
in vec3 shade;
out vec4 pixel;
void main() { pixel = vec4(shade, 1.0); }`;

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
  return shader;
}

export class ReliefGl {
  constructor(canvas) {
    const gl = canvas.getContext('webgl2', { antialias: false, preserveDrawingBuffer: true });
    if (!gl) throw new Error('this browser gives no WebGL2 context');
    this.gl = gl;
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'colour');
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    this.program = program;
    this.transform = gl.getUniformLocation(program, 'transform');
    this.scale = gl.getUniformLocation(program, 'scale');
    this.meshes = { full: null, moving: null };
  }

  // relief: { vertices: Int32Array, colours: Uint8Array, stripFirstVertex, scale }.
  upload(which, relief) {
    const gl = this.gl;
    this.release(which);
    if (!relief) return;
    const vao = gl.createVertexArray();
    gl.bindVertexArray(vao);
    const positions = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, positions);
    gl.bufferData(gl.ARRAY_BUFFER, relief.vertices, gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 3, gl.INT, false, 0, 0);
    const colours = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, colours);
    gl.bufferData(gl.ARRAY_BUFFER, relief.colours, gl.STATIC_DRAW);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 3, gl.UNSIGNED_BYTE, true, 0, 0);
    gl.bindVertexArray(null);
    this.meshes[which] = { vao, buffers: [positions, colours], strips: relief.stripFirstVertex, scale: relief.scale };
  }

  release(which) {
    const mesh = this.meshes[which];
    if (!mesh) return;
    this.gl.deleteVertexArray(mesh.vao);
    for (const buffer of mesh.buffers) this.gl.deleteBuffer(buffer);
    this.meshes[which] = null;
  }

  // Waits for the frame to be drawn: Chromium's finish() does not, a read does.
  sync() {
    this.gl.readPixels(0, 0, 1, 1, this.gl.RGBA, this.gl.UNSIGNED_BYTE, new Uint8Array(4));
  }

  // transform: projection x modelview, column-major doubles.
  draw(transform, moving) {
    const gl = this.gl;
    const mesh = (moving && this.meshes.moving) || this.meshes.full;
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    gl.clearColor(SKY[0], SKY[1], SKY[2], 1);
    gl.clearDepth(1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    if (!mesh) return;
    gl.enable(gl.DEPTH_TEST);
    gl.depthFunc(gl.LEQUAL);
    gl.useProgram(this.program);
    gl.uniformMatrix4fv(this.transform, false, new Float32Array(transform));
    gl.uniform1f(this.scale, mesh.scale);
    gl.bindVertexArray(mesh.vao);
    const strips = mesh.strips;
    for (let s = 0; s + 1 < strips.length; ++s) {
      const count = strips[s + 1] - strips[s];
      if (count >= 3) gl.drawArrays(gl.TRIANGLE_STRIP, strips[s], count);
    }
    gl.bindVertexArray(null);
  }
}
