// The hosts' known-answer cases (tests/hosts/host_cases.h) through the
// WebAssembly package: its report must equal the shared library's line for
// line, and the native checker, which recomputes every line with the core,
// must accept it as it accepts the DLL hosts' reports.
//   node known_answers.mjs PACKAGE_ENTRY QZ_WASM_PEER QZ_HOST_CHECKER [REPORT_FILE]
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

import { compareWithLibrary, peer } from './compare.mjs';
import { parseCase } from './report.mjs';

const [entry, peerPath, checker, reportFile] = process.argv.slice(2);
const { default: createQZRandomMap } = await import(pathToFileURL(entry));
const lib = await createQZRandomMap();

const cases = peer(peerPath, 'cases').map(parseCase);
const report = compareWithLibrary(lib, peerPath, cases, {
  expectRefused: (c) => c.name.endsWith('-refused'),
});
if (reportFile) writeFileSync(reportFile, report.join('\n') + '\n');
const checked = spawnSync(checker, [], { input: report.join('\n') + '\n', encoding: 'utf8' });
process.stdout.write(checked.stdout);
process.stderr.write(checked.stderr);
if (checked.status !== 0) {
  console.error('known answers: the native checker rejects the package\'s report');
  process.exit(1);
}
console.log(`known answers: ${report.length} lines of ${cases.length} cases equal the shared library's`);
