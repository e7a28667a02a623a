// Runs cases through the native shared library (qz_wasm_peer) and through
// the WebAssembly package, and compares the two reports line for line.
import { spawnSync } from 'node:child_process';

import { formatCase, runCase, seedsOf } from './report.mjs';

const MAX_REPORT = 1 << 30;

export function peer(peerPath, mode, input = '') {
  const result = spawnSync(peerPath, [mode], { input, maxBuffer: MAX_REPORT, encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${peerPath} ${mode} failed: ${result.stderr}`);
  return result.stdout.split('\n').filter((l) => l.length > 0);
}

/**
 * Compares the package's report of the cases with the library's. Returns
 * the package's report lines; throws on the first difference, naming the
 * case so it can be run again.
 */
export function compareWithLibrary(lib, peerPath, cases, { expectRefused = () => null } = {}) {
  const native = peer(peerPath, 'run', cases.map(formatCase).join('\n') + '\n');
  const seeds = seedsOf(native);
  const wasm = [];
  for (const c of cases) {
    const { lines, refused } = runCase(lib, c, seeds.get(c.name) ?? 0);
    const shouldRefuse = expectRefused(c);
    if (shouldRefuse !== null && shouldRefuse !== (refused !== null))
      throw new Error(`case ${formatCase(c)}: the package ${refused ? `refused it (${refused.message})` : 'did not refuse it'}`);
    wasm.push(...lines);
  }
  if (native.length !== wasm.length)
    throw new Error(`the reports have ${native.length} (library) and ${wasm.length} (package) lines`);
  for (let i = 0; i < native.length; ++i) {
    if (native[i] !== wasm[i]) {
      const name = native[i].split(' ')[0];
      const c = cases.find((k) => k.name === name);
      throw new Error(`library: ${native[i]}\npackage: ${wasm[i]}\ncase: ${c ? formatCase(c) : name}`);
    }
  }
  return wasm;
}
