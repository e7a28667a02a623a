// node validate.mjs FILE.glb...: the Khronos glTF Validator's report of each
// file, one summary line each; exit 1 when any has an error or a warning.
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import validator from 'gltf-validator';

let bad = 0;
for (const file of process.argv.slice(2)) {
  const report = await validator.validateBytes(new Uint8Array(await readFile(file)), {
    uri: basename(file),
    maxIssues: 0,
  });
  const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
  const info = report.info ?? {};
  console.log(`${basename(file)}: ${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos, ` +
              `${numHints} hints; ${info.totalVertexCount} vertices, ${info.totalTriangleCount} ` +
              `triangles, ${info.drawCallCount} draw calls, generator "${info.generator}"`);
  for (const m of messages) {
    const kind = ['error', 'warning', 'info', 'hint'][m.severity];
    if (m.severity <= 2) console.log(`  ${kind} ${m.code} ${m.pointer ?? ''}: ${m.message}`);
  }
  if (numErrors > 0 || numWarnings > 0) bad += 1;
}
process.exit(bad > 0 ? 1 : 0);
