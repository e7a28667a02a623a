// The package as installed from its tarball, imported by name.
import * as q from 'qzrandommap';
import createQZRandomMap from 'qzrandommap';

import { work } from './consumer_work.mjs';

const own = await createQZRandomMap();  // a module of its own gives the same
const named = work(q), factory = work(own);
if (JSON.stringify(named) !== JSON.stringify(factory)) {
  console.error('consumer: the named exports and the factory disagree');
  process.exit(1);
}
console.log(JSON.stringify(named));
