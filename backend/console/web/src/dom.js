// Builds page elements. Every outside value goes in as text (textContent or an attribute),
// never as markup, so a name or reason holding a script stays inert; control, direction and
// invisible characters in it are shown as escapes, so they cannot reorder what an agent reads.
const HIDDEN = /[\u0000-\u001f\u007f-\u009f\u00ad\u061c\u180e\u200b-\u200f\u2028-\u202e\u2060-\u206f\ufeff]/gu;

export function visible(text) {
  return String(text).replace(HIDDEN, (c) => `\\u${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`);
}

export function h(tag, props = {}, ...children) {
  const el = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (value === undefined || value === null || value === false) continue;
    if (key.startsWith('on')) el.addEventListener(key.slice(2), value);
    else if (key === 'className') el.className = value;
    else el.setAttribute(key, value === true ? '' : String(value));
  }
  append(el, children);
  return el;
}

function append(el, children) {
  for (const child of children.flat()) {
    if (child === undefined || child === null || child === false) continue;
    el.append(child instanceof Node ? child : document.createTextNode(visible(child)));
  }
}

export function clear(el, ...children) {
  el.replaceChildren();
  append(el, children);
  return el;
}

// A table of rows; each column names its heading and how a cell is drawn from the row.
export function table(columns, rows, empty = 'Nothing to show.', caption = undefined) {
  if (rows.length === 0) return h('p', { className: 'empty' }, empty);
  // A wide table scrolls within its own box, which the keyboard can reach and scroll too.
  return h('div', { className: 'table-wrap', tabindex: 0, role: 'region', 'aria-label': caption || 'Table' }, h('table', { className: columns.length > 3 ? 'wide' : undefined },
    caption && h('caption', { className: 'sr-only' }, caption),
    h('thead', {}, h('tr', {}, columns.map((c) => h('th', { scope: 'col', className: c.className }, c.title)))),
    h('tbody', {}, rows.map((row) => h('tr', {}, columns.map((c) => h('td', { className: c.className }, c.cell(row))))))));
}

export function when(ms) {
  if (ms === null || ms === undefined) return '';
  return new Date(Number(ms)).toISOString().replace('T', ' ').replace(/\.\d+Z$/, ' UTC');
}

export function notice(text, kind = 'info') {
  return h('p', { className: `notice ${kind}`, role: kind === 'error' ? 'alert' : 'status' }, text);
}

// A labelled field: the label stays when the field is filled in.
export function field(label, control, hint = undefined) {
  const id = control.id;
  return h('div', { className: 'field' }, h('label', { for: id }, label), control, hint && h('span', { className: 'hint' }, hint));
}

// The page's heading, focusable so that a route change can move focus to it.
export function heading(level, text, ...rest) {
  return h(`h${level}`, { tabindex: -1, className: 'page-heading' }, text, ...rest);
}
