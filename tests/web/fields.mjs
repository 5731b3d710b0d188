// The record's fields as schema/readings.schema.json lists them, for the tests of the page's
// blocks: fields_test.mjs, which shows that each one reaches the screen, and browser_test.mjs,
// which finds each one's value in the block the page shows. A field added to the schema is
// demanded by both without a change here.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { root } from './support.mjs';

// The fields that the blocks leave out on purpose, each with the reason.
export const LEFT_OUT = {
  page: 'the whole text is shown as #reading (main.js), which browser_test.mjs compares with the terminal program',
  schema: "the document's schema identifier is for programs; the page does not show it",
  'birth.strengths.text': 'the block shows the same list as its items',
  'birth.weaknesses.text': 'the block shows the same list as its items',
  'name.outer_desire.text': 'the block shows the same list as its items',
  'name.inner_desire.text': 'the block shows the same list as its items',
};
// Whether a fold keeps 11 and 22 shows only where a fold does stop at one of them (the
// steps say so there); the sample's folds stop at none, so nothing else would change.
for (const fold of ['birth.steps.year', 'birth.steps.month', 'birth.steps.day', 'birth.steps.number',
  'name.steps.surname', 'name.steps.given_name', 'name.steps.number', 'name.steps.consonant', 'name.steps.vowel',
  'day.steps.birth_day', 'day.steps.target_day', 'day.steps.number']) {
  LEFT_OUT[`${fold}.keep_master`] = 'the steps name a master number only where a fold stops at one (app_test.mjs checks it)';
}

export const schema = JSON.parse(readFileSync(join(root, 'schema', 'readings.schema.json'), 'utf8'));

export function resolve(node) {
  if (node.$ref === undefined) {
    return node;
  }
  const name = node.$ref.replace('#/$defs/', '');
  const { $ref, ...rest } = node;
  return { ...schema.$defs[name], ...rest };
}

export const typesOf = (node) => [node.type ?? []].flat();

// Every field that holds a value (not an object of fields) as [path, its schema], in the
// schema's order. An array of objects is followed into its first element, as `path.0`.
export function leaves(node, path = []) {
  const whole = resolve(node);
  if (whole.properties) {
    return Object.entries(whole.properties).flatMap(([key, child]) => leaves(child, [...path, key]));
  }
  if (typesOf(whole).includes('array') && whole.items && resolve(whole.items).properties) {
    return leaves(whole.items, [...path, '0']);
  }
  return [[path, whole]];
}

export const valueAt = (record, path) => path.reduce((value, key) => (value == null ? undefined : value[key]), record);
