// The packed tarball itself: its files, its size and its manifest; what publint and
// arethetypeswrong (esm-only profile) find in it; a TypeScript consumer type-checked under
// tsc --strict against the package installed offline into an empty project; and the
// declared type of the record against the record's schema.
import { spawnSync } from 'node:child_process';
import { copyFileSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { check, finish, installPackage, root, tarball } from './support.mjs';

const tool = (path) => join(root, 'node_modules', path);
// publint colours its words when it sees a CI variable, even with its output on a pipe;
// the checks read plain words, so colour escapes are taken out.
const ESCAPES = /\x1b\[[0-9;]*m/g;
function runTool(args, options = {}) {
  const run = spawnSync('node', args, { encoding: 'utf8', maxBuffer: 1 << 26, ...options });
  return { ...run, stdout: (run.stdout ?? '').replace(ESCAPES, ''), stderr: (run.stderr ?? '').replace(ESCAPES, '') };
}

// The module, its types, the bin, the README and the licence, and the manifest npm adds.
const FILES = ['LICENSE', 'README.md', 'bin/vessarin.js', 'bin/whole.js', 'package.json', 'readings.schema.json', 'vessarin.d.ts', 'vessarin.js'];

const unpacked = (file) => spawnSync('tar', ['-xzOf', tarball, `package/${file}`], { encoding: 'utf8', maxBuffer: 1 << 26 }).stdout;
const inlined = /var MODULE = "([A-Za-z0-9+/=]*)"/.exec(unpacked('vessarin.js'));
const moduleBytes = inlined ? Buffer.from(inlined[1], 'base64') : Buffer.alloc(0);

await check('the tarball holds the module, its types, the bin, the schema, README and licence, nothing else', () => {
  const listing = spawnSync('tar', ['-tzf', tarball], { encoding: 'utf8' });
  const files = listing.stdout.split('\n').filter((line) => line !== '').sort();
  const want = FILES.map((file) => `package/${file}`);
  return listing.status === 0 && files.join(' ') === want.join(' ') ? '' : `it holds ${files.join(' ')}`;
});

// The module is about 26 KB, and gzip takes back what base64 adds to it; the rest of the
// package packs into about 8 KB. A second copy of the module, or a file left over, is more.
await check('the tarball is at most the module\'s size and 10 KiB', () => {
  const size = statSync(tarball).size;
  return moduleBytes.length > 0 && size <= moduleBytes.length + 10 * 1024 ? '' : `${size} bytes for a module of ${moduleBytes.length}`;
});

await check('the manifest names vessarin 1.0.0, an ES module with no dependencies and its bin', () => {
  const manifest = JSON.parse(unpacked('package.json'));
  const problems = [];
  if (manifest.name !== 'vessarin' || manifest.version !== '1.0.0') {
    problems.push(`${manifest.name}@${manifest.version}`);
  }
  if (manifest.type !== 'module' || manifest.license !== 'MIT' || manifest.bin?.vessarin !== 'bin/vessarin.js') {
    problems.push('type, licence or bin');
  }
  for (const field of ['dependencies', 'peerDependencies', 'optionalDependencies', 'bundleDependencies', 'scripts']) {
    if (field in manifest) {
      problems.push(field);
    }
  }
  return problems.join(', ');
});

await check('the module imports nothing, from JavaScript or from WebAssembly', () => {
  const imports = unpacked('vessarin.js').match(/^\s*import\b.*$|\brequire\(|\bimport\(/gm) ?? [];
  if (moduleBytes.length === 0) {
    return 'no inlined module';
  }
  const moduleImports = WebAssembly.Module.imports(new WebAssembly.Module(moduleBytes));
  return imports.length === 0 && moduleImports.length === 0 ? '' : `${imports.join(' ')} ${JSON.stringify(moduleImports)}`;
});

await check('publint finds nothing, suggestions included', () => {
  const lint = runTool([tool('publint/src/cli.js'), 'run', tarball, '--level', 'suggestion', '--strict']);
  const said = lint.stdout.split('\n').filter((line) => !/^(Running publint|Unpacking tarball|Linting|All good!)/.test(line) && line.trim() !== '');
  return lint.status === 0 && said.length === 0 && lint.stdout.includes('All good!') ? '' : `${lint.stdout}${lint.stderr}`;
});

// The esm-only profile leaves out the resolutions of CommonJS consumers, who cannot require
// an ES module; in every other resolution there must be no problem at all.
await check('arethetypeswrong --profile esm-only finds nothing', () => {
  const args = [tool('@arethetypeswrong/cli/dist/index.js'), '--profile', 'esm-only', '--no-definitely-typed'];
  const table = runTool([...args, tarball]);
  const report = JSON.parse(runTool([...args, '--format', 'json', tarball]).stdout);
  const left = Object.values(report.problems ?? {}).flat().filter((p) => !['node10', 'node16-cjs'].includes(p.resolutionKind));
  return table.status === 0 && left.length === 0 ? '' : `${table.stdout}${JSON.stringify(left)}`;
});

// Each of the consumer's mistakes carries @ts-expect-error, which is itself an error when
// the line below it type-checks: declarations that are too loose fail here too.
await check('a TypeScript consumer type-checks under tsc --strict, and its mistakes do not', () => {
  const project = installPackage();
  copyFileSync(join(root, 'tests', 'npm', 'consumer.ts'), join(project, 'consumer.ts'));
  writeFileSync(join(project, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { module: 'nodenext', target: 'es2022', lib: ['es2022', 'dom'], types: [], noEmit: true },
    files: ['consumer.ts'],
  }));
  const tsc = runTool([tool('typescript/bin/tsc'), '--strict', '-p', join(project, 'tsconfig.json')]);
  return tsc.status === 0 ? '' : `tsc: ${tsc.stdout}${tsc.stderr}`;
});

// The README's JavaScript examples as a TypeScript user copies them, each file a module
// type-checked under --strict with Node.js's types: the examples narrow what may be absent
// and what a catch clause holds, as TypeScript wants.
await check("the package README's JavaScript examples type-check as .ts under tsc --strict", () => {
  const project = installPackage();
  const readme = readFileSync(join(project, 'node_modules', 'vessarin', 'README.md'), 'utf8');
  const examples = [...readme.matchAll(/^```js\n([\s\S]*?)^```$/gm)].map((match) => match[1]);
  examples.forEach((text, i) => writeFileSync(join(project, `example-${i + 1}.ts`), text));
  writeFileSync(join(project, 'tsconfig.json'), JSON.stringify({
    compilerOptions: {
      module: 'nodenext', target: 'es2022', lib: ['es2022'], noEmit: true,
      typeRoots: [join(root, 'node_modules', '@types')], types: ['node'],
    },
    files: examples.map((_, i) => `example-${i + 1}.ts`),
  }));
  const tsc = runTool([tool('typescript/bin/tsc'), '--strict', '-p', join(project, 'tsconfig.json')]);
  return examples.length < 3 ? `${examples.length} examples` : tsc.status === 0 ? '' : `tsc: ${tsc.stdout}${tsc.stderr}`;
});

// What the exports map gives besides the module: the manifest, which require reads, and
// the schema, which an import with a JSON attribute reads.
await check('vessarin/package.json and vessarin/readings.schema.json are exported', () => {
  const project = installPackage();
  const script = join(project, 'exports.mjs');
  writeFileSync(script, `import { createRequire } from 'node:module';
import schema from 'vessarin/readings.schema.json' with { type: 'json' };
const manifest = createRequire(import.meta.url)('vessarin/package.json');
console.log(manifest.version, schema.type, Object.keys(schema.properties).includes('page'));
`);
  const got = spawnSync('node', [script], { cwd: project, encoding: 'utf8' });
  return got.status === 0 && got.stdout === '1.0.0 object true\n' ? '' : `status ${got.status}: ${got.stdout}${got.stderr}`;
});

// The record's schema as a TypeScript type: what the schema says of each value's shape,
// which properties are required, enums as unions of literals. Ranges, patterns and lengths
// have no TypeScript form and are left to the schema; a keyword this does not know fails,
// so that a schema that grows a new kind of rule is looked at here.
const SHAPELESS = new Set(['$schema', '$id', 'title', 'description', '$defs', 'minimum', 'maximum', 'minLength', 'pattern', 'minItems', 'maxItems', 'minProperties']);
function typeOf(node, schema) {
  const unknown = Object.keys(node).filter((key) => !SHAPELESS.has(key) &&
    !['type', 'properties', 'required', 'additionalProperties', '$ref', 'enum', 'const', 'items'].includes(key));
  if (unknown.length > 0) {
    throw new Error(`the schema uses ${unknown.join(', ')}`);
  }
  if (node.$ref) {
    const target = node.$ref.replace(/^#\//, '').split('/').reduce((at, key) => at[key], schema);
    return typeOf(target, schema);
  }
  if (node.enum) {
    return node.enum.map((value) => JSON.stringify(value)).join(' | ');
  }
  if ('const' in node) {
    return JSON.stringify(node.const);
  }
  const types = Array.isArray(node.type) ? node.type : [node.type];
  return types.map((type) => {
    switch (type) {
    case 'object': {
      if (node.additionalProperties !== false) {
        throw new Error('an object of the schema allows more properties');
      }
      const required = new Set(node.required ?? []);
      const members = Object.entries(node.properties).map(([key, value]) => `${JSON.stringify(key)}${required.has(key) ? '' : '?'}: ${typeOf(value, schema)};`);
      return `{ ${members.join(' ')} }`;
    }
    case 'array':
      return `Array<${typeOf(node.items, schema)}>`;
    case 'integer':
      return 'number';
    case 'string':
    case 'number':
    case 'boolean':
    case 'null':
      return type;
    default:
      throw new Error(`the schema has a value of type ${type}`);
    }
  }).join(' | ');
}

// tsc decides: the declared Readings and the schema's type must be the same type, each
// property as optional, as nullable and as mutable in both.
await check('the declared Readings is the type that schema/readings.schema.json describes', () => {
  const schema = JSON.parse(readFileSync(join(root, 'schema', 'readings.schema.json'), 'utf8'));
  const project = installPackage();
  writeFileSync(join(project, 'schema.ts'), `import type { Readings } from 'vessarin';
type FromSchema = ${typeOf(schema, schema)};
type Same<A, B> = (<T>() => T extends A ? 1 : 2) extends (<T>() => T extends B ? 1 : 2) ? true : false;
export const same: Same<Readings, FromSchema> = true;
// Where they differ, these say how.
export const declared = (readings: Readings): FromSchema => readings;
export const described = (readings: FromSchema): Readings => readings;
`);
  writeFileSync(join(project, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { module: 'nodenext', target: 'es2022', types: [], noEmit: true, exactOptionalPropertyTypes: true },
    files: ['schema.ts'],
  }));
  const tsc = runTool([tool('typescript/bin/tsc'), '--strict', '-p', join(project, 'tsconfig.json')]);
  return tsc.status === 0 ? '' : `tsc: ${tsc.stdout}${tsc.stderr}`;
});

finish('npm-package');
